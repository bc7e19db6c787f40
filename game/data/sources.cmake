target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/Card.cpp
  ${PAIRORA_LIST_DIR}/Character.cpp
  ${PAIRORA_LIST_DIR}/GameInfo.cpp
  ${PAIRORA_LIST_DIR}/Item.cpp
  ${PAIRORA_LIST_DIR}/Level.cpp
  ${PAIRORA_LIST_DIR}/Sale.cpp)
