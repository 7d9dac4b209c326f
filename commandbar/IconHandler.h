#pragma once
// CIconHandler: the tool-icon handler that the custom-command manager holds. This form is built and
// destroyed with its owner and holds nothing yet; the icon functions of the tool icons join it. UI thread
// only.

class CIconHandler {
 public:
  CIconHandler() = default;
  CIconHandler(const CIconHandler&) = delete;
  CIconHandler& operator=(const CIconHandler&) = delete;
};
