target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/RenderDevice.cpp
  ${PAIRORA_LIST_DIR}/TextureData.cpp
  ${PAIRORA_LIST_DIR}/Texture.cpp
  ${PAIRORA_LIST_DIR}/RenderTexture.cpp
  ${PAIRORA_LIST_DIR}/TextureMods.cpp
  ${PAIRORA_LIST_DIR}/OpaqueCore.cpp
  ${PAIRORA_LIST_DIR}/PngDecode.cpp
  ${PAIRORA_LIST_DIR}/SoftwareBlend.cpp
  ${PAIRORA_LIST_DIR}/SoftwareCopies.cpp
  ${PAIRORA_LIST_DIR}/DrawList.cpp
  ${PAIRORA_LIST_DIR}/Damage.cpp
  ${PAIRORA_LIST_DIR}/SdlBackend.cpp
  ${PAIRORA_LIST_DIR}/DirectBackend.cpp
  ${PAIRORA_LIST_DIR}/Painter.cpp)
