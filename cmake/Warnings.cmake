# pairora_warnings(target): the warning set every target of ours compiles with.
# g++ 12 reports -Wrestrict inside libstdc++'s own string concatenation and -Wnull-dereference
# inside shared_ptr when optimising (both false positives in the library's headers), so those two
# stay off.
function(pairora_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wdouble-promotion -Wimplicit-fallthrough -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
    # Emscripten's clang reports every float widened to double, not only in arithmetic.
    $<$<PLATFORM_ID:Emscripten>:-Wno-double-promotion>)
endfunction()

# pairora_collect_sources(target dir [EXCLUDE folder...]): every sources.cmake below dir, except
# those in the excluded folders (relative to dir), adds its files to target.
# Each folder lists its own files, so a half-written file elsewhere never enters a build.
# Inside a sources.cmake, PAIRORA_TARGET names the target and PAIRORA_LIST_DIR the list's folder:
#   target_sources(${PAIRORA_TARGET} PRIVATE ${PAIRORA_LIST_DIR}/Sprite.cpp)
function(pairora_collect_sources target dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  set(PAIRORA_TARGET ${target})
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${dir}/*/sources.cmake")
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(PAIRORA_LIST_DIR "${list_file}" DIRECTORY)
    file(RELATIVE_PATH folder "${dir}" "${PAIRORA_LIST_DIR}")
    set(excluded FALSE)
    foreach(skip IN LISTS arg_EXCLUDE)
      if(folder STREQUAL skip OR folder MATCHES "^${skip}/")
        set(excluded TRUE)
      endif()
    endforeach()
    if(NOT excluded)
      include("${list_file}")
    endif()
  endforeach()
endfunction()

# pairora_folder_sources(target folder): the sources.cmake of one folder adds its files to target.
function(pairora_folder_sources target folder)
  set(PAIRORA_TARGET ${target})
  set(PAIRORA_LIST_DIR ${folder})
  include("${folder}/sources.cmake")
endfunction()
