// The engine log: spdlog to standard error and, once a folder is known, a rotating file.
#pragma once
#include <spdlog/spdlog.h>

#include <string>

namespace logging {
// Sets up the default logger; call again with a folder to add the rotating file.
void init(const std::string& logDir = "", bool quiet = false);
}  // namespace logging

#define LOG_INFO(...) spdlog::info(__VA_ARGS__)
#define LOG_WARN(...) spdlog::warn(__VA_ARGS__)
#define LOG_ERROR(...) spdlog::error(__VA_ARGS__)
#define LOG_DEBUG(...) spdlog::debug(__VA_ARGS__)
