#pragma once
// A batch file loader: files of the package are queued with a load name, then loaded as one
// batch. The completion always runs from the frame loop (pumpLoads), never inside start(), so a
// caller can start several batches and count on all of them having started before any completes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng::asset {

struct LoadedFile {
  enum class Kind { Bytes, Image };
  std::string url;   // package path
  std::string name;  // load name
  Kind kind = Kind::Bytes;
  bool ok = false;
  std::string error;                // why it failed, when !ok
  std::vector<std::uint8_t> bytes;  // raw file content (an image is decoded by its user)
};

class BatchLoader {
 public:
  BatchLoader();
  ~BatchLoader();
  BatchLoader(const BatchLoader&) = delete;
  BatchLoader& operator=(const BatchLoader&) = delete;

  // Queues one file; a url containing ".png" is an image, anything else raw bytes.
  void add(std::string url, std::string name);

  // Loads the queue. onProgress gets the ratio loaded (0 to 1) after each file; onComplete
  // runs once, after the last file, whether or not every file was found (see files()).
  // Both run on a later frame. Starting again while loading restarts with the current queue.
  void start(std::function<void()> onComplete, std::function<void(double)> onProgress = {});

  bool loading() const;
  std::size_t size() const;
  const std::vector<LoadedFile>& files() const;
  // The file of that load name, or null.
  const LoadedFile* get(const std::string& name) const;
  bool allLoaded() const;

  // Empties the queue and drops the loaded content; a pending completion is cancelled.
  void clear();

  struct State;  // shared with the frame loop's list of pending loads

 private:
  std::shared_ptr<State> state_;
};

// Runs the loads started since the previous call; the frame loop calls it once per frame.
// Loads started by a completion run at the next call.
void pumpLoads();
// True while a started batch waits for pumpLoads.
bool loadsPending();

}  // namespace eng::asset
