// The self-tests that need the test project on this computer's archive. They raise, or give false, when they fail.
#pragma once

namespace vellum::client {

bool TestLMRMaximiseSlot();
bool TestLMRRestoreSlot();
bool TestRefreshRecordsetAfterRemove();

} // namespace vellum::client
