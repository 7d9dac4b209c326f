#pragma once
// CInstanceEventsSink: the application's receiver of the instance handler's events. It hands the loss of the
// receiver role (another process of the user took it from this window) to the function it was made with,
// and has no other member. The receiver connects one when it takes the role; the connection holds the only
// reference, so it goes with the instance handler. UI thread only.

#include "platform/com/DispatchObject.h"

#include <functional>

class CInstanceEventsSink : public CDispatchObject {
 public:
  // Connects a new sink to the events of `instanceHandler`; FALSE when it raises none.
  static BOOL Connect(IDispatch* instanceHandler, std::function<void()> receiverRoleLost);

 private:
  explicit CInstanceEventsSink(std::function<void()> receiverRoleLost);
  ~CInstanceEventsSink() override;

  std::function<void()> m_receiverRoleLost;
};
