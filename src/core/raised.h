#pragma once
// A guard flag of the state table raised for as long as a Raised lives: the program sets
// controls meanwhile, and their handlers see the flag and do nothing.

namespace velok {

class Raised {
 public:
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;

 private:
  bool& flag_;
};

}  // namespace velok
