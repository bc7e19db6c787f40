target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/FacebookFriend.cpp
  ${PAIRORA_LIST_DIR}/FacebookGameFriend.cpp
  ${PAIRORA_LIST_DIR}/FacebookGameUser.cpp
  ${PAIRORA_LIST_DIR}/FacebookUser.cpp
  ${PAIRORA_LIST_DIR}/KakaoGameMessage.cpp)
