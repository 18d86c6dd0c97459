#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/manager/IService.h"

namespace Ironvale::Services {

class FirebaseManager;

/// Where the game notes that a function ran (file, line, member and an optional message).
/// Registered as "FunctionLogger". Main thread only.
class FunctionLogger : public Manager::IService {
public:
    static constexpr std::string_view ServiceName = "FunctionLogger";

    virtual void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
                     int32_t sourceLineNumber) = 0;

    /// "<file name>:<line>: <member>[: <message>]": the file's name without its folders, and no
    /// ": " after the member when the message is empty.
    static std::string FormatLine(const std::string& message, const std::string& memberName,
                                  const std::string& sourceFilePath, int32_t sourceLineNumber);
};

/// Writes the line to the engine log.
class DefaultFunctionLogger final : public FunctionLogger {
public:
    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
             int32_t sourceLineNumber) override;
};

/// Writes the line to the crash log once the SDK is up; drops it before.
class FirebaseFunctionLogger final : public FunctionLogger {
public:
    explicit FirebaseFunctionLogger(std::shared_ptr<FirebaseManager> firebaseManager);
    /// The Firebase manager's own initialisation (the same task).
    Host::Task<bool> Initialize() override;
    void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
             int32_t sourceLineNumber) override;

private:
    std::shared_ptr<FirebaseManager> firebaseManager;
};

/// Hands every line to each of its loggers in order.
class MultiFunctionLogger final : public FunctionLogger {
public:
    explicit MultiFunctionLogger(std::vector<std::shared_ptr<FunctionLogger>> loggers);
    /// Initialises the loggers one after another; the first that answers false ends the run with
    /// false, the later ones not initialised. A new run at each call.
    Host::Task<bool> Initialize() override;
    void Log(const std::string& message, const std::string& memberName, const std::string& sourceFilePath,
             int32_t sourceLineNumber) override;

private:
    static Host::Task<bool> Run(std::vector<std::shared_ptr<FunctionLogger>> loggers);

    std::vector<std::shared_ptr<FunctionLogger>> loggers;
};

}  // namespace Ironvale::Services
