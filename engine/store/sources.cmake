target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/LocalStore.cpp
  ${PAIRORA_LIST_DIR}/SmallFile.cpp)
