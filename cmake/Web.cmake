# The web build: the engine and the game compiled with Emscripten into a page (pairora.js and
# pairora.wasm beside index.html), against SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and pugixml
# built from Debian's source packages by scripts/web/libraries.sh into a cache folder that every
# web build folder shares. No libcurl: requests go through the browser's fetch.
#
#   cmake -S . -B build/web -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
#         -DPAIRORA_WEB_PACKAGE=build/release/package
#   (scripts/web/build.sh does this, with the package the native generator drew)
#
# PAIRORA_WEB_LIBRARIES names the libraries' prefix; unset, the configure step runs
# libraries.sh, which builds them once per versions and otherwise only names the folder.

set(PAIRORA_WEB_LIBRARIES "" CACHE PATH "The prefix of the web build's libraries (scripts/web/libraries.sh)")
set(PAIRORA_WEB_PACKAGE "" CACHE PATH "The asset package a native build generated, served beside the page")

if(NOT PAIRORA_WEB_LIBRARIES)
  message(STATUS "web: preparing the libraries (scripts/web/libraries.sh)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/web/libraries.sh
                  OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed OR NOT IS_DIRECTORY "${prefix}")
    message(FATAL_ERROR "web: the libraries could not be built (scripts/web/libraries.sh)")
  endif()
  set(PAIRORA_WEB_LIBRARIES "${prefix}" CACHE PATH "" FORCE)
endif()
if(NOT EXISTS "${PAIRORA_WEB_LIBRARIES}/.complete")
  message(FATAL_ERROR "web: ${PAIRORA_WEB_LIBRARIES} holds no complete build of the libraries")
endif()

# A library archive of the prefix, with what it needs linked after it.
function(pairora_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ARCHIVES;INCLUDES")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(archive IN LISTS arg_ARCHIVES)
    list(APPEND archives "${PAIRORA_WEB_LIBRARIES}/lib/${archive}")
  endforeach()
  set(includes "${PAIRORA_WEB_LIBRARIES}/include")
  foreach(include IN LISTS arg_INCLUDES)
    list(APPEND includes "${PAIRORA_WEB_LIBRARIES}/include/${include}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${archives}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${includes}")
endfunction()

# The same target names as the desktop's pkg-config ones, so the engine's lists serve both.
pairora_web_library(PkgConfig::SDL2 ARCHIVES libSDL2.a INCLUDES SDL2)
pairora_web_library(PkgConfig::SDL2_IMAGE ARCHIVES libSDL2_image.a libpng16.a libjpeg.a libz.a INCLUDES SDL2)
# PNG pictures are decoded straight into a texture's pixels (engine/render/PngDecode.h).
pairora_web_library(PkgConfig::PNG ARCHIVES libpng16.a libz.a)
pairora_web_library(PkgConfig::SDL2_TTF ARCHIVES libSDL2_ttf.a libharfbuzz.a libfreetype.a libz.a INCLUDES SDL2)
pairora_web_library(PkgConfig::SDL2_MIXER
  ARCHIVES libSDL2_mixer.a libvorbisfile.a libvorbis.a libogg.a INCLUDES SDL2)
pairora_web_library(PkgConfig::PUGIXML ARCHIVES libpugixml.a)
pairora_web_library(nlohmann_json::nlohmann_json)
# zlib as find_package(ZLIB) finds it (the texture container's reader asks for it so).
set(ZLIB_LIBRARY "${PAIRORA_WEB_LIBRARIES}/lib/libz.a" CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR "${PAIRORA_WEB_LIBRARIES}/include" CACHE PATH "" FORCE)
# A page runs on one thread: nothing to link for threads.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# C++ exceptions are caught where the code catches them (the driver, the frame loop). WebAssembly's
# vector instructions (every current browser has them; the page checks) halve the time of the
# software renderer's blending.
add_compile_options(-fexceptions -msimd128)
add_link_options(-fexceptions)

# A page module: the program linked as a factory the page calls (createPairora), beside the page.
function(pairora_web_link target)
  set(web_dir ${PROJECT_SOURCE_DIR}/engine/platform/web)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createPairora -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=[callMain,FS,ENV,UTF8ToString,stringToUTF8,lengthBytesUTF8]"
    "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
    --js-library ${web_dir}/library.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web_dir}/library.js)
endfunction()

# The page: what the game's executable becomes, and the files served beside it.
function(pairora_web_page target)
  set(page_src ${PROJECT_SOURCE_DIR}/web)
  set(page_dir ${CMAKE_BINARY_DIR}/page)
  pairora_web_link(${target})
  set(copies)
  foreach(file index.html page.js page.css driver.js)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_src}/${file} ${page_dir}/${file})
  endforeach()
  if(PAIRORA_WEB_PACKAGE)
    # The package as the generator drew it, and the list of the files a page reads from it.
    list(APPEND copies
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${PAIRORA_WEB_PACKAGE} ${page_dir}/package
      COMMAND ${CMAKE_COMMAND} -DPACKAGE=${PAIRORA_WEB_PACKAGE} -DOUT=${page_dir}/web-package.json
              -P ${PROJECT_SOURCE_DIR}/cmake/WebPackageList.cmake)
  endif()
  add_custom_target(pairora_page ALL ${copies} VERBATIM)
  add_dependencies(pairora_page ${target})
  pairora_web_bench()
endfunction()

# The benchmark's side in a browser (scripts/web/bench.sh): bench/web/WebFrameBench.cpp as a page
# module of its own (frame-bench.js beside pairora.js), loaded by the same page.
option(PAIRORA_WEB_BENCH "Build the web page's frame benchmark (frame-bench.js)" OFF)
function(pairora_web_bench)
  if(NOT PAIRORA_WEB_BENCH)
    return()
  endif()
  pairora_include_root(bench bench)
  add_executable(frame-bench ${PROJECT_SOURCE_DIR}/bench/web/WebFrameBench.cpp)
  target_include_directories(frame-bench PRIVATE ${PAIRORA_INCLUDE_ROOT_bench})
  target_link_libraries(frame-bench PRIVATE pairora_game PkgConfig::SDL2)
  pairora_warnings(frame-bench)
  pairora_web_link(frame-bench)
endfunction()
