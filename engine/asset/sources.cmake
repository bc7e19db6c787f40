target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Package.cpp
  ${PAIRORA_LIST_DIR}/PackageCheck.cpp
  ${PAIRORA_LIST_DIR}/Platform.cpp
  ${PAIRORA_LIST_DIR}/AtfCodec.cpp
  ${PAIRORA_LIST_DIR}/XmlNumber.cpp
  ${PAIRORA_LIST_DIR}/AtlasDescriptor.cpp
  ${PAIRORA_LIST_DIR}/BatchLoader.cpp
  ${PAIRORA_LIST_DIR}/TextureAtlas.cpp
  ${PAIRORA_LIST_DIR}/PictureCache.cpp
  ${PAIRORA_LIST_DIR}/AssetStore.cpp)
# The .atf container is a zlib stream; GLOBAL so every target linking the engine sees ZLIB::ZLIB.
find_package(ZLIB REQUIRED GLOBAL)
target_link_libraries(${PAIRORA_TARGET} PUBLIC ZLIB::ZLIB)
