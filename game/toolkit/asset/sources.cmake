target_sources(${PAIRORA_TARGET} PRIVATE
  ${PAIRORA_LIST_DIR}/AssetFileName.cpp
  ${PAIRORA_LIST_DIR}/PackageRoot.cpp
  ${PAIRORA_LIST_DIR}/AssetHelper.cpp
  ${PAIRORA_LIST_DIR}/SkeletonHelper.cpp)
