target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/StringHelper.cpp
  ${PAIRORA_LIST_DIR}/ObjectHelper.cpp
  ${PAIRORA_LIST_DIR}/ApplicationHelper.cpp)
