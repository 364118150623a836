#pragma once
// Error types the game raises for programming errors, with the exact texts it defines.

#include <stdexcept>
#include <string>

namespace Zelvo::Platform {

// A programming error named by the game ("System already added type: PhysicsRoom").
class GameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation that is not supported with the given arguments ("Must have at least one key set!").
class NotSupportedError : public GameError {
public:
    using GameError::GameError;
};

// A content or settings file that cannot be used. The message names the file, the place in it
// (a JSON pointer or a line and column) and the reason.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string place, std::string reason);
    const std::string& File() const { return file_; }
    const std::string& Place() const { return place_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string file_, place_, reason_;
};

}  // namespace Zelvo::Platform
