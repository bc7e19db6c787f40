target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/GameHelper.cpp
  ${PAIRORA_LIST_DIR}/StringHelper.cpp
  ${PAIRORA_LIST_DIR}/DisplayObjectHelper.cpp)
