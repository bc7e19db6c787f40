target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/GameManager.cpp
  ${PAIRORA_LIST_DIR}/UIManager.cpp
  ${PAIRORA_LIST_DIR}/DevWindows.cpp
  ${PAIRORA_LIST_DIR}/Main.cpp
  ${PAIRORA_LIST_DIR}/Pairora2.cpp
  ${PAIRORA_LIST_DIR}/StartSignIn.cpp)
