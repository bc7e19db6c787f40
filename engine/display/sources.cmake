target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/EventDispatcher.cpp
  ${PAIRORA_LIST_DIR}/DisplayObject.cpp
  ${PAIRORA_LIST_DIR}/DisplayObjectContainer.cpp
  ${PAIRORA_LIST_DIR}/Sprite.cpp
  ${PAIRORA_LIST_DIR}/Stage.cpp
  ${PAIRORA_LIST_DIR}/Touch.cpp
  ${PAIRORA_LIST_DIR}/Quad.cpp
  ${PAIRORA_LIST_DIR}/Image.cpp
  ${PAIRORA_LIST_DIR}/Button.cpp
  ${PAIRORA_LIST_DIR}/MovieClip.cpp
  ${PAIRORA_LIST_DIR}/Juggler.cpp
  ${PAIRORA_LIST_DIR}/FragmentFilter.cpp
  ${PAIRORA_LIST_DIR}/ColorMatrixFilter.cpp
  ${PAIRORA_LIST_DIR}/DropShadowFilter.cpp
  ${PAIRORA_LIST_DIR}/DisplayTweens.cpp)
