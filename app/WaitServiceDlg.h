#pragma once
// CWaitServiceDlg: the dialog (template 219) that holds the start of an instance until the base system runs
// or, given a mutex, until the other instances have finished starting. With a mutex it tries to obtain it
// every 5 s (100 ms each try) and shows no buttons, and a close sent meanwhile to the window it holds up is
// kept and reaches that window when the wait ends; without one it asks the instance handler every 5 s
// whether the base system is running, and offers Continue and Exit. The caption's dots move every 500 ms.
// Results: 3 when the awaited condition holds (the mutex is then owned by the calling thread), 4 for
// Continue or when the window is destroyed, 5 for Exit. A query of the instance handler that fails is
// traced and waited past. UI thread only.

#include "foundation/FontModifierDialog.h"

class CWaitServiceDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 219;
  static constexpr UINT_PTR kCheckTimer = 19;
  static constexpr UINT_PTR kAnimationTimer = 20;
  static constexpr UINT kCheckPeriodMs = 5000;
  static constexpr UINT kAnimationPeriodMs = 500;
  static constexpr DWORD kMutexWaitMs = 100;
  enum Result { kConditionHolds = 3, kContinue = 4, kExit = 5 };

  // `mutex`: the lock of the other instances, or null to wait for the base system.
  explicit CWaitServiceDlg(HANDLE mutex = nullptr, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

 protected:
  void OnTimer(UINT_PTR id);
  void OnBnClickedSkipwait();
  void OnBnClickedExitskyl();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Asks the instance handler for "SYSINFO_SYS_RUNNING"; FALSE without it, on a failure (traced) or when
  // the answer is not TRUE.
  BOOL IsBaseSystemRunning();
  // The check tick: TRUE when the condition holds (the dialog is then closed with 3).
  BOOL CheckCondition();
  // The animation tick: the kept caption followed by none to three dots in turn.
  void AnimateCaption();
  void StartTimers();
  void StopTimers();
  void Close(int result);

  HANDLE m_mutex;
  UINT_PTR m_checkTimer = 0;
  UINT_PTR m_animationTimer = 0;
  int m_animationStep = 0;
  BOOL m_captionKept = FALSE;
  CString m_caption;
  BOOL m_ended = FALSE;
};
