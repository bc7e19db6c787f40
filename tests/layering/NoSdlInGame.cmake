# cmake -DSOURCE_DIR=<repository> -P NoSdlInGame.cmake: fails when a file of the game includes an
# SDL header by any path (<SDL.h>, <SDL2/SDL.h>, "SDL_mixer.h"...). The game reaches SDL only
# through the engine.
file(GLOB_RECURSE files "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.hpp" "${SOURCE_DIR}/game/*.cpp")
set(found "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL2/)?SDL")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "game code includes SDL headers:${found}")
endif()
list(LENGTH files count)
message(STATUS "${count} game files, none includes SDL")
