# The build's layering: which of our folders a target can include from.
#
# Every header of ours is included by its path from the repository root ("engine/render/Painter.h",
# "game/conf/GameConfig.h"), but no target sees the repository root itself. A target sees include
# roots in the build tree that hold links to the folders it may use, and nothing else of ours:
#   engine  engine/                                  the engine (pairora_engine)
#   render  engine/core, engine/geom, engine/render  the render layer (pairora_render): it knows only what it draws
#   game    game/                                    the game, on top of the engine (pairora_game)
#   tests   tests/                                   test helpers shared between test folders
#   bench   bench/                                   benchmark helpers
# So an include of game code from the engine, or of the display list from the render layer, fails
# to compile ("No such file or directory"); tests/layering proves it. The engine also keeps SDL
# to itself (linked privately), so the game cannot include SDL's headers either. Compiler messages
# name headers by their path through the root (build/<config>/include-roots/engine/engine/...).

# pairora_include_root(name folder...): makes the include root `name` with links to the given
# folders (relative to the repository root) and sets PAIRORA_INCLUDE_ROOT_<name> to its path.
function(pairora_include_root name)
  set(root "${CMAKE_BINARY_DIR}/include-roots/${name}")
  foreach(folder IN LISTS ARGN)
    set(link "${root}/${folder}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(IS_SYMLINK "${link}")
      file(READ_SYMLINK "${link}" current)
      if(current STREQUAL "${PROJECT_SOURCE_DIR}/${folder}")
        continue()
      endif()
      file(REMOVE "${link}")
    endif()
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
  endforeach()
  set(PAIRORA_INCLUDE_ROOT_${name} "${root}" PARENT_SCOPE)
endfunction()
