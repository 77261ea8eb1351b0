// The self-tests that need the test project on this computer's archive. They give false when they fail, and raise
// when they know why: a connection that failed raises with what the Browser would tell its page.
#pragma once

namespace vellum::client {

bool TestLMRMaximiseSlot();
bool TestLMRRestoreSlot();
bool TestRefreshRecordsetAfterRemove();

} // namespace vellum::client
