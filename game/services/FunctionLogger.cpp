/*
 * Turns a note that a function ran into one line of text and passes it to the engine log, the
 * crash log or several loggers in turn. FormatLine is the shared formatter, so both logs show the
 * same text. The Firebase logger depends on the FirebaseManager it is given for both its start and
 * its readiness.
 */
#include "game/services/FunctionLogger.h"

#include <fmt/format.h>

#include "game/services/FirebaseManager.h"
#include "host/core/Log.h"

namespace Ironvale::Services {

std::string FunctionLogger::FormatLine(const std::string& message, const std::string& memberName,
                                       const std::string& sourceFilePath, int32_t sourceLineNumber) {
    const size_t slash = sourceFilePath.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? sourceFilePath : sourceFilePath.substr(slash + 1);
    const std::string suffix = message.empty() ? std::string() : ": " + message;
    return fmt::format("{0}:{1}: {2}", file, sourceLineNumber, memberName + suffix);
}

void DefaultFunctionLogger::Log(const std::string& message, const std::string& memberName,
                                const std::string& sourceFilePath, int32_t sourceLineNumber) {
    Host::Log::Info(FormatLine(message, memberName, sourceFilePath, sourceLineNumber));
}

FirebaseFunctionLogger::FirebaseFunctionLogger(std::shared_ptr<FirebaseManager> firebaseManager)
    : firebaseManager(std::move(firebaseManager)) {}

Host::Task<bool> FirebaseFunctionLogger::Initialize() {
    // This false also ends the run of a MultiFunctionLogger that holds this logger.
    if (!firebaseManager) return Host::Task<bool>::FromResult(false);
    return firebaseManager->Initialize();
}

void FirebaseFunctionLogger::Log(const std::string& message, const std::string& memberName,
                                 const std::string& sourceFilePath, int32_t sourceLineNumber) {
    // Checked first so that no line is formatted just to be dropped.
    if (firebaseManager && firebaseManager->Initialized())
        firebaseManager->LogCrashlytics(FormatLine(message, memberName, sourceFilePath, sourceLineNumber));
}

MultiFunctionLogger::MultiFunctionLogger(std::vector<std::shared_ptr<FunctionLogger>> loggers)
    : loggers(std::move(loggers)) {}

Host::Task<bool> MultiFunctionLogger::Initialize() { return Run(loggers); }

// Takes the list by value: the coroutine keeps its own copy across waits, so it does not depend on
// the MultiFunctionLogger staying alive. Null entries are skipped and an empty list gives true.
Host::Task<bool> MultiFunctionLogger::Run(std::vector<std::shared_ptr<FunctionLogger>> loggers) {
    for (const auto& logger : loggers) {
        if (!logger) continue;
        const bool ok = co_await logger->Initialize();
        if (!ok) co_return false;
    }
    co_return true;
}

// Does not look at how initialisation went; each logger decides for itself whether to write the
// line.
void MultiFunctionLogger::Log(const std::string& message, const std::string& memberName,
                              const std::string& sourceFilePath, int32_t sourceLineNumber) {
    for (const auto& logger : loggers)
        if (logger) logger->Log(message, memberName, sourceFilePath, sourceLineNumber);
}

}  // namespace Ironvale::Services
