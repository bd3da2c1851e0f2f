# The browser build, with Debian's emcc (scripts/web-build configures it through the "web" preset).
# Box2D and SQLite come built from their Debian source packages (STARWRECK_WEB_DEPS); glm, nlohmann-json,
# spdlog and fmt from the installed -dev headers through a folder of links (fmt's compiled part is built
# here from its headers); there is no SDL, no font library and no GL loader in the page. Two programs
# share every object file:
#   starwreck-web   the page's game: WebGL 2, IDBFS, the web host in src/web/
#   starwreck-node  the headless game under node, on the real file system: the same main as the desktop's

set(STARWRECK_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Box2D, SQLite and header links")
set(WEB_PREFIX ${STARWRECK_WEB_DEPS}/prefix)
foreach(file ${WEB_PREFIX}/lib/libbox2d.a ${WEB_PREFIX}/lib/libsqlite3.a ${STARWRECK_WEB_DEPS}/headers/fmt)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: scripts/web-build builds it")
  endif()
endforeach()

# libc++ 13 is this toolchain's: what it lacks of C++20 is bridged by a header included ahead of every file
# and a <coroutine> on the include path (both add nothing to a newer library). Coroutines' symmetric
# transfer needs wasm tail calls; exceptions are caught (by default emcc ignores them), so bad data gives
# the same line and exit status as on the desktop.
set(WEB_COMPAT ${PROJECT_SOURCE_DIR}/src/platform/compat)
add_library(starwreck_web_flags INTERFACE)
target_compile_options(starwreck_web_flags INTERFACE
  -include ${WEB_COMPAT}/LibcxxCompat.h -fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
target_include_directories(starwreck_web_flags SYSTEM INTERFACE
  ${WEB_COMPAT}/libcxx13 ${WEB_COMPAT}/webgl ${STARWRECK_WEB_DEPS}/headers ${WEB_PREFIX}/include)
target_compile_definitions(starwreck_web_flags INTERFACE GLM_FORCE_XYZW_ONLY SPDLOG_FMT_EXTERNAL)
target_link_options(starwreck_web_flags INTERFACE -fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1)

# fmt's compiled part, built here from the installed headers.
add_library(web_fmt STATIC src/web/lib/FmtLibrary.cpp)
target_link_libraries(web_fmt PUBLIC starwreck_web_flags)

add_library(web_box2d STATIC IMPORTED)
set_target_properties(web_box2d PROPERTIES IMPORTED_LOCATION ${WEB_PREFIX}/lib/libbox2d.a)
add_library(web_sqlite STATIC IMPORTED)
set_target_properties(web_sqlite PROPERTIES IMPORTED_LOCATION ${WEB_PREFIX}/lib/libsqlite3.a)

file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/audio/SdlAudioService.cpp)
add_library(starwreck_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(starwreck_platform PUBLIC src)
target_link_libraries(starwreck_platform PUBLIC starwreck_web_flags web_fmt web_box2d web_sqlite)

# The game: every folder of src/ but the engine layer, the renderer, the app and the web host, so the
# browser build follows the game's folders wherever they move.
file(GLOB GAME_DIRS LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/src CONFIGURE_DEPENDS src/*)
list(REMOVE_ITEM GAME_DIRS platform render app web)
set(GAME_SOURCES)
foreach(dir ${GAME_DIRS})
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/src/${dir})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS src/${dir}/*.cpp)
    list(APPEND GAME_SOURCES ${dir_sources})
  endif()
endforeach()
add_library(starwreck_game STATIC ${GAME_SOURCES})
target_link_libraries(starwreck_game PUBLIC starwreck_platform)

# The app's files but for the desktop's window runner and main.
file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)
# GameSession is built into each program: it names where that program finds the assets.
list(FILTER APP_SOURCES EXCLUDE REGEX "/(WindowRunner|main|GameSession)\\.cpp$")
add_library(starwreck_app STATIC ${APP_SOURCES})
target_include_directories(starwreck_app PUBLIC src)
target_link_libraries(starwreck_app PUBLIC starwreck_game)

# Headless under node: the desktop's main, the real assets folder and save folders (NODERAWFS).
add_executable(starwreck-node src/app/main.cpp src/app/GameSession.cpp)
target_link_libraries(starwreck-node PRIVATE starwreck_app)
target_compile_definitions(starwreck-node PRIVATE STARWRECK_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
target_link_options(starwreck-node PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

# The renderer without the font library: glyphs come baked (bake_glyphs, a native tool).
file(GLOB_RECURSE RENDER_SOURCES CONFIGURE_DEPENDS src/render/*.cpp)
list(FILTER RENDER_SOURCES EXCLUDE REGEX "/(TextureAtlasFonts|Screenshot)\\.cpp$")
add_library(starwreck_render STATIC ${RENDER_SOURCES})
target_link_libraries(starwreck_render PUBLIC starwreck_platform)

# The page's game. Its assets and the baked glyphs are packed into starwreck-web.data by the link.
set(STARWRECK_WEB_ASSETS "${PROJECT_BINARY_DIR}/assets" CACHE PATH "The assets folder packed into the page")
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/web/*.cpp)
add_executable(starwreck-web ${WEB_SOURCES} src/app/GameSession.cpp)
target_link_libraries(starwreck-web PRIVATE starwreck_app starwreck_render)
target_compile_definitions(starwreck-web PRIVATE STARWRECK_ASSET_DIR="/assets")
target_link_options(starwreck-web PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=_main,_starwreck_page_hidden,_starwreck_audio_render,_starwreck_state,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString -sINITIAL_MEMORY=33554432 -lidbfs.js
  --pre-js ${PROJECT_SOURCE_DIR}/web/pre.js
  --preload-file ${STARWRECK_WEB_ASSETS}@/assets)
set_property(TARGET starwreck-web APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js
  ${PROJECT_BINARY_DIR}/assets.stamp)
