/*
 * Starts the engine from an argument list, ties its lifetime to a shared object and answers
 * questions about its configuration. Creation validates and converts the arguments, starts the
 * engine, and only then builds the wrapper that owns the pointer and feeds the log broadcaster.
 * Destruction runs the other way: log streams end, dialog callbacks are cleared, and the engine is
 * released last. The option queries work on the argument list alone and need no running engine.
 */
#include "Kordo/Base/VLCInstance.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Base/KordoLog.h"
#include "Kordo/Base/UtilityQueue.h"

#include "engine-shim/shim_dialog.h"
#include "engine-shim/shim_log.h"
#include "engine-shim/shim_version.h"
#include <vlc/vlc.h>

#include <QByteArray>

#include <algorithm>
#include <utility>

namespace kordo {

namespace {

QString optionFlag(QStringView name)
{
    return QStringLiteral("--") + name.toString();
}

} // namespace

void VLCInstance::InstanceRelease::operator()(libvlc_instance_t* instance) const
{
    libvlc_release(instance);
}

QStringList VLCInstance::defaultArguments()
{
    return {QStringLiteral("--no-video-title-show"), QStringLiteral("--no-snapshot-preview")};
}

VLCInstance::Result VLCInstance::create(QStringList arguments,
                                        const std::optional<QString>& userAgentName,
                                        const std::optional<QString>& httpUserAgent)
{
    // The engine takes its argument count as an int, so a list too long for that is refused before
    // anything is allocated.
    const auto count = validatedInt32(arguments.size(), "arguments.count");
    if (!count)
        return std::unexpected(count.error());

    // Owns the UTF-8 bytes that argv points into, so it must stay alive until libvlc_new returns.
    std::vector<QByteArray> texts;
    texts.reserve(arguments.size());
    std::vector<const char*> argv;
    argv.reserve(arguments.size());
    for (const QString& argument : std::as_const(arguments)) {
        texts.push_back(argument.toUtf8());
        argv.push_back(texts.back().constData());
    }

    libvlc_instance_t* pointer = libvlc_new(*count, argv.data());
    if (!pointer) {
        // Can be null when the engine recorded no message, hence the fallback text in the log
        // line.
        const char* reason = libvlc_errmsg();
        qCWarning(engineLog) << "The engine did not start with" << arguments << "-" << (reason ? reason : "it said nothing");
        return std::unexpected(VLCError::instanceCreationFailed());
    }

    // The constructor is private, which rules out make_shared. From here on the wrapper owns the
    // engine and releases it on every path.
    std::shared_ptr<VLCInstance> instance(new VLCInstance(pointer, std::move(arguments)));
    instance->setUserAgent(userAgentName.value_or(QStringLiteral("Kordo")),
                           httpUserAgent.value_or(QStringLiteral("Kordo")));
    return instance;
}

// The pointer is owned before the broadcaster receives it, as members initialise in declaration
// order. The broadcaster gets the install and uninstall steps as functions, so it can switch the
// engine's log callback on and off itself.
VLCInstance::VLCInstance(libvlc_instance_t* pointer, QStringList arguments)
    : m_pointer(pointer)
    , m_arguments(std::move(arguments))
    , m_logBroadcaster(
          pointer,
          [](libvlc_instance_t* instance, void* opaque) {
              return shim_log_install(instance, &LogBroadcaster::handleEngineMessage, opaque);
          },
          &shim_log_uninstall)
{
}

VLCInstance::~VLCInstance()
{
    // Every log stream ends and the engine log callback is gone before the engine is released.
    m_logBroadcaster.broadcaster().finish();
    m_logBroadcaster.broadcaster().waitForPendingReconciliation();

    // Takes the registration out under the lock, so whoever looks next finds neither token nor
    // box. A null box means that no dialog callbacks are left to clear.
    void* dialogBox = m_dialogRegistration.withLock([](DialogRegistrationState& state) {
        state.token.reset();
        return std::exchange(state.box, nullptr);
    });
    // Through the shim, which keeps the record of what each instance was given: unregistering
    // behind its back would leave that record to a later instance at the same address.
    if (dialogBox) {
        shim_dialog_set_callbacks(pointer(), nullptr, nullptr);
        shim_dialog_set_error_callback(pointer(), nullptr, nullptr);
    }
    // Released explicitly, while the log broadcaster and the dialog registration still exist; left
    // to member destruction, the engine would go after them.
    m_pointer.reset();
}

const VLCInstance::Result& VLCInstance::shared()
{
    // When the engine refuses the default arguments (its plug-ins are missing or broken) the error
    // is kept: every caller gets `instanceCreationFailed` and gives up on the engine path, while the
    // program goes on. The result is never destroyed, so the shared engine lives until the process
    // ends.
    static const Result* const instance = new Result(create(defaultArguments()));
    return *instance;
}

std::shared_future<VLCInstance::Result> VLCInstance::makeSharedInBackground()
{
    // Shared: a queued job is copied.
    auto promise = std::make_shared<std::promise<Result>>();
    std::shared_future<Result> result = promise->get_future().share();
    // The first call of shared() does the slow start on the worker. Callers that arrive meanwhile
    // wait in the static's initialisation and get the same result.
    UtilityQueue::async([promise] { promise->set_value(shared()); });
    return result;
}

void VLCInstance::setUserAgent(const QString& name, const QString& http)
{
    // The converted texts are temporaries that live until the end of this call.
    libvlc_set_user_agent(pointer(), name.toUtf8().constData(), http.toUtf8().constData());
}

void VLCInstance::setAppID(const QString& id, const QString& version, const QString& iconName)
{
    libvlc_set_app_id(pointer(), id.toUtf8().constData(), version.toUtf8().constData(),
                      iconName.toUtf8().constData());
}

QString VLCInstance::version()
{
    return QString::fromUtf8(libvlc_get_version());
}

QString VLCInstance::compiler()
{
    return QString::fromUtf8(libvlc_get_compiler());
}

qsizetype VLCInstance::abiVersion()
{
    return shim_abi_version();
}

// Matches the bare flag or the flag followed by "=", so "vout" finds "--vout" and "--vout=x" but
// not "--vout-filter".
bool VLCInstance::hasOption(QStringView name, const QStringList& arguments)
{
    const QString flag = optionFlag(name);
    const QString prefix = flag + u'=';
    return std::ranges::any_of(arguments, [&](const QString& argument) {
        return argument == flag || argument.startsWith(prefix);
    });
}

// Accepts both "--name=value" and "--name" followed by the value, and the last match wins:
// "--vout=a", "--vout", "b" gives "b". A bare flag at the very end has no value and leaves an
// earlier one in place.
std::optional<QString> VLCInstance::optionValue(QStringView name, const QStringList& arguments)
{
    const QString flag = optionFlag(name);
    const QString prefix = flag + u'=';
    std::optional<QString> value;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith(prefix))
            value = argument.mid(prefix.size());
        else if (argument == flag && i + 1 < arguments.size())
            value = arguments[i + 1];
    }
    return value;
}

// Splits the winning value at commas and drops blanks and duplicates: "a, b,,a" gives a and b.
QSet<QString> VLCInstance::optionValues(QStringView name, const QStringList& arguments)
{
    QSet<QString> values;
    const std::optional<QString> value = optionValue(name, arguments);
    if (!value)
        return values;
    for (const QString& piece : value->split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            values.insert(trimmed);
    }
    return values;
}

// The checks go from strongest to weakest: disabled video rules the output out, a named vout
// decides by itself, and only without one does the legacy display flag count.
bool VLCInstance::usesNativeMacVideoOutput(const QStringList& arguments)
{
    if (hasOption(u"no-video", arguments))
        return false;
    if (const std::optional<QString> vout = optionValue(u"vout", arguments))
        return *vout == u"macosx" || *vout == u"vout_macosx";
    return !hasOption(u"force-darwin-legacy-display", arguments);
}

EventStream<LogEntry> VLCInstance::logStream(LogLevel minimumLevel)
{
    // The comparison relies on LogLevel values rising with severity.
    return m_logBroadcaster.broadcaster().subscribe(
        std::nullopt, [minimumLevel](const LogEntry& entry) { return entry.level >= minimumLevel; });
}

std::vector<AudioOutput> VLCInstance::audioOutputs() const
{
    std::vector<AudioOutput> outputs;
    libvlc_audio_output_t* list = libvlc_audio_output_list_get(pointer());
    // The texts are copied into QStrings because the list is released below. A null list skips the
    // loop and gives an empty result.
    for (const libvlc_audio_output_t* entry = list; entry; entry = entry->p_next)
        outputs.push_back({QString::fromUtf8(entry->psz_name), QString::fromUtf8(entry->psz_description)});
    libvlc_audio_output_list_release(list);
    return outputs;
}

} // namespace kordo
