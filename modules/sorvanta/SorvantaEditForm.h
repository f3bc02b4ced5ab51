#pragma once
// The window in which one record of a list is added or edited, on the runtime's record
// dialog: code (required, unique in the list), name (required), input code (filled from the name)
// and the list's further columns; a product also its units with each unit's bar code and preset
// sale prices, a customer its price level. The save runs in one transaction
// under the table's adding lock: an edited record is read again locked and refused when its code
// or name is no longer what the window loaded, or when the save would write back a column or a
// product's units that another workstation changed since; a code another record of the list
// holds, also one another workstation committed meanwhile, is refused.
#include "SorvantaLists.h"
#include "SorvantaProductUnits.h"
#include "upkeep/qvFBaseForm_ComBase.h"

#include <array>

class QGridLayout;
class TqvComboBox;
class TqvCurrencyEdit;
class TqvTextEdit;

class TFSorvantaEditForm : public TFBaseForm_ComBase {
  Q_OBJECT
public:
  explicit TFSorvantaEditForm(const TSorvantaList& list);

  TqvTextEdit* edt_FNo;
  TqvTextEdit* edt_FName;
  TqvTextEdit* edt_FCode;
  // A product's units; nullptr for other lists.
  TqvComboBox* edt_FBaseUnit = nullptr;
  TqvComboBox* edt_FSecondUnit = nullptr;
  TqvCurrencyEdit* edt_FSecondRatio = nullptr;
  // Each unit's bar code and its prices of the price levels 0 to 3 (retail, sale price 1 to 3).
  TqvTextEdit* edt_FBaseBarCode = nullptr;
  TqvTextEdit* edt_FSecondBarCode = nullptr;
  std::array<TqvCurrencyEdit*, 4> edt_FBasePrices{};
  std::array<TqvCurrencyEdit*, 4> edt_FSecondPrices{};
  // Each unit's special price (特价零售价): a sale line takes it first when it is not 0.
  TqvCurrencyEdit* edt_FBaseAtaSalePosPrice = nullptr;
  TqvCurrencyEdit* edt_FSecondAtaSalePosPrice = nullptr;

  void FillChoices() override;
  void AfterLoadRecord() override;
  int SaveBefore() override;
  int ValidateRecord() override;
  int StoreRecord() override;
  bool SetExtraFields() override;
  int AfterStoreRecord() override;

protected:
  void FormShow() override;
  void KeepLoadedParts() override;

private:
  // The bar codes and prices of the units, in a table below the units.
  void addUnitPrices(QGridLayout* grid, int row);
  TSorvantaProductUnits typedUnits() const;

  TSorvantaList m_list;
  // A product's units as the window loaded them (empty when they could not be read).
  TSorvantaProductUnits m_loadedUnits;
};

// Opens the edit window of the list for a new record (id -1) or the record; `fromPicker` closes it
// after the first save. Answers the id of the record saved last, 0 when nothing was saved.
int EditSorvantaRecord(const TSorvantaList& list, int id, bool fromPicker);
