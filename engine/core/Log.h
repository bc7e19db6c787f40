#pragma once
// Diagnostic lines on standard error. Standard output is reserved for the driver protocol.
// Never pass a secret (keys, tokens, ids of a deployment) to these functions.
#include <functional>
#include <string_view>

namespace eng::log {

enum class Level { Info, Warning, Error };

void info(std::string_view message);
void warn(std::string_view message);
void error(std::string_view message);

// Replaces where lines go (tests capture them); an empty function restores standard error.
void setSink(std::function<void(Level, std::string_view)> sink);

// Info lines are dropped unless verbose; warnings and errors always go out.
void setVerbose(bool verbose);

}  // namespace eng::log
