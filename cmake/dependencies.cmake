# Every outside library comes from Debian's packages (see README for the apt line).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(box2d REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(OpenAL REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(tomlplusplus REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Bullet's own CMake config gives a broken relative include path.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# GIO: the D-Bus client for the desktop's services.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)

if(RAILHAUL_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(RAILHAUL_BENCH)
  find_package(benchmark REQUIRED)
endif()

# libstb-dev ships the implementations prebuilt in libstb.
find_library(STB_LIBRARY stb REQUIRED)
add_library(stb_prebuilt INTERFACE)
target_include_directories(stb_prebuilt SYSTEM INTERFACE /usr/include/stb)
target_link_libraries(stb_prebuilt INTERFACE ${STB_LIBRARY})
