// Logger set-up: console sink always, rotating file sink when a folder is given.
#include "platform/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <filesystem>

#include "platform/paths.h"

namespace logging {

// Builds a fresh logger from a console sink and, given a folder, a file sink, then makes it the
// default in place of the last one.
void init(const std::string& logDir, bool quiet) {
  std::vector<spdlog::sink_ptr> sinks;
  auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  console->set_level(quiet ? spdlog::level::warn : spdlog::level::info);
  sinks.push_back(console);
  if (!logDir.empty()) {
    std::error_code ec;
    makePrivateDirs(logDir, ec);
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
          logDir + "/railhaul.log", 1024 * 1024, 3));
    } catch (const spdlog::spdlog_ex& e) {
      // Written straight to the console sink, since the new logger does not exist yet; logging
      // goes on without the file.
      console->log(spdlog::details::log_msg("railhaul", spdlog::level::warn,
                                            std::string("log file unavailable: ") + e.what()));
    }
  }
  auto logger = std::make_shared<spdlog::logger>("railhaul", sinks.begin(), sinks.end());
  // The logger lets debug lines through but the console sink stops them, so they reach the file
  // alone.
  logger->set_level(spdlog::level::debug);
  logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
  logger->flush_on(spdlog::level::info);
  spdlog::set_default_logger(logger);
}

}  // namespace logging
