target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/ParseExtension.cpp
  ${PAIRORA_LIST_DIR}/RecordLoading.cpp)
