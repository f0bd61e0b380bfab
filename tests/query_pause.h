// The queries' pauses skipped for the life of the object, for tests whose
// subject is the replies rather than the waits (the waits are tested with the
// platform's sleep):
//
//   class Queries : public ::testing::Test {
//       NoQueryPause no_pause_;
//   };
#ifndef KAVO_TESTS_QUERY_PAUSE_H
#define KAVO_TESTS_QUERY_PAUSE_H

#include <cstdint>

#include "printer/queries.h"

class NoQueryPause {
  public:
    NoQueryPause() { query_set_sleep(skip); }
    ~NoQueryPause() { query_set_sleep(nullptr); }
    NoQueryPause(const NoQueryPause&) = delete;
    NoQueryPause& operator=(const NoQueryPause&) = delete;

  private:
    static void skip(uint32_t) {}
};

#endif  // KAVO_TESTS_QUERY_PAUSE_H
