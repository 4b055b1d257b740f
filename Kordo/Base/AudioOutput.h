// One audio output module the engine can use.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>

namespace kordo {

struct AudioOutput {
    // The module name the engine accepts when an output is chosen.
    QString name;
    QString outputDescription;

    const QString& id() const { return name; }

    friend bool operator==(const AudioOutput&, const AudioOutput&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::AudioOutput> {
    std::size_t operator()(const kordo::AudioOutput& output) const noexcept
    {
        return qHashMulti(0, output.name, output.outputDescription);
    }
};
