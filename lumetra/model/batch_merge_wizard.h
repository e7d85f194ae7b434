// The batch-merge module's wizard as the editor calls it: made by CreateLMTBatchMergeWizard, then run.
#pragma once

#define LMT_BATCH_MERGE_MODULE "LMTBatchMergeGenerator.dll"
#define LMT_BATCH_MERGE_EXPORT "CreateLMTBatchMergeWizard"

class I_LMTBatchMergeWizard {
 public:
  // The wizard's whole run; the object belongs to the module.
  virtual void Run() = 0;

 protected:
  virtual ~I_LMTBatchMergeWizard() = default;
};

typedef int (*T_CreateLMTBatchMergeWizard)(void** out);
