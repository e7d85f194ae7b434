// The resource manager stand-in's spreadsheet form of a resource file: a header row naming the
// columns, then a row per resource and, per equation, an "Equation" row followed by one "Entry"
// row per entry. Fields are split by one delimiter (',' for .xls, a tab for .prn) and quoted with
// '"' when they hold the delimiter, a quote or a line break, a quote doubled inside.
#pragma once

#include <string>
#include <vector>

#include "outside/svresmgr/res_model.h"

namespace svresmgr {

const std::vector<std::string>& TableColumns();

// The columns of a reference spreadsheet's header row that the table knows, in its order; the
// full layout when the reference names none of them.
std::vector<std::string> TableLayout(const std::string& referenceText, char delimiter);
std::string WriteTable(const ModelData& data, const std::vector<std::string>& columns, char delimiter);

// The records of a delimited text; false when a quote is left open.
bool SplitRecords(const std::string& text, char delimiter, std::vector<std::vector<std::string>>* rows);

struct ImportChoices {
  bool internal = true;  // take resources and equations of this location
  bool external = true;
  bool replace = false;  // the model's resources and equations go first
  int speechFormat = 0;  // given to imported speech without a format (0: left as it is)
  int melodyFormat = 9;
};

// A table read into a model of its own (ids from 1); false with *error on a row it cannot read.
bool ReadTable(const std::string& text, char delimiter, ModelData* out, std::string* error = nullptr);
// Imported resources and equations merged into a model: resources known by path are shared, new ones
// get fresh ids, equations whose name is taken are left out (counted in *skipped).
void MergeModel(const ModelData& incoming, const ImportChoices& choices, ModelData* model, int* skipped = nullptr);

}  // namespace svresmgr
