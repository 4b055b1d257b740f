// One engine instance with its start-up arguments, its log bridge and its dialog registration.
#pragma once

#include "Kordo/Base/AudioOutput.h"
#include "Kordo/Base/EventStream.h"
#include "Kordo/Base/LogBroadcaster.h"
#include "Kordo/Base/LogLevel.h"
#include "Kordo/Base/Mutex.h"
#include "Kordo/Base/VLCError.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <future>
#include <memory>
#include <optional>
#include <vector>

struct libvlc_instance_t;

namespace kordo {

class VLCInstance {
public:
    using Result = std::expected<std::shared_ptr<VLCInstance>, VLCError>;

    // "--no-video-title-show", "--no-snapshot-preview".
    static QStringList defaultArguments();

    // Starts an engine with `arguments` (the engine's program name is not among them). The two
    // user-agent texts default to "Kordo".
    static Result create(QStringList arguments, const std::optional<QString>& userAgentName = {},
                         const std::optional<QString>& httpUserAgent = {});

    // The process-wide instance on the default arguments, made on first use from any thread.
    static const Result& shared();
    // Makes the shared instance on a utility worker; the future is ready once it exists.
    static std::shared_future<Result> makeSharedInBackground();

    VLCInstance(const VLCInstance&) = delete;
    VLCInstance& operator=(const VLCInstance&) = delete;
    ~VLCInstance();

    libvlc_instance_t* pointer() const { return m_pointer.get(); }
    const QStringList& arguments() const { return m_arguments; }

    void setUserAgent(const QString& name, const QString& http);
    void setAppID(const QString& id, const QString& version, const QString& iconName);

    static QString version();
    static QString compiler();
    static qsizetype abiVersion();

    // Questions about the configuration, answered from the argument list alone. Option names are
    // given without the leading dashes.
    static bool hasOption(QStringView name, const QStringList& arguments);
    static std::optional<QString> optionValue(QStringView name, const QStringList& arguments);
    static QSet<QString> optionValues(QStringView name, const QStringList& arguments);
    // Whether video goes through the engine's native macOS output, from an argument list.
    static bool usesNativeMacVideoOutput(const QStringList& arguments);
    bool usesNativeMacVideoOutput() const { return usesNativeMacVideoOutput(m_arguments); }

    // The engine's log messages of at least `minimumLevel`, the newest 128 kept while the consumer
    // falls behind. The engine's log callback is installed while any such stream exists.
    EventStream<LogEntry> logStream(LogLevel minimumLevel);

    // The engine's audio output modules, asked afresh at every call.
    std::vector<AudioOutput> audioOutputs() const;

private:
    friend class DialogHandler;

    // Which dialog handler holds the engine's dialog callbacks, and the context it gave the engine.
    struct DialogRegistrationState {
        std::optional<QUuid> token;
        void* box = nullptr;
    };

    struct InstanceRelease {
        void operator()(libvlc_instance_t* instance) const;
    };

    VLCInstance(libvlc_instance_t* pointer, QStringList arguments);

    std::unique_ptr<libvlc_instance_t, InstanceRelease> m_pointer;
    QStringList m_arguments;
    LogBroadcaster m_logBroadcaster;
    Mutex<DialogRegistrationState> m_dialogRegistration;
};

} // namespace kordo
