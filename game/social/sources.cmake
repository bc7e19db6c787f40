target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/DevSocialNetwork.cpp
  ${PAIRORA_LIST_DIR}/GraphAnswers.cpp
  ${PAIRORA_LIST_DIR}/GraphSocialNetwork.cpp
  ${PAIRORA_LIST_DIR}/KeptSession.cpp
  ${PAIRORA_LIST_DIR}/MakeSocialNetwork.cpp
  ${PAIRORA_LIST_DIR}/Pkce.cpp
  ${PAIRORA_LIST_DIR}/PrivateFile.cpp
  ${PAIRORA_LIST_DIR}/SocialNetwork.cpp)
# A web page signs in through the dialog in its own tab.
if(EMSCRIPTEN)
  target_sources(${PAIRORA_TARGET} PRIVATE ${PAIRORA_LIST_DIR}/GraphPageSignIn.cpp)
endif()
