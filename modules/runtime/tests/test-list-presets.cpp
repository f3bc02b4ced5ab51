// The list column presets: every preset consistent, and lists built from them.
#include "controls/qvGridHelpers.h"
#include "catalogue/qvBillKinds.h"
#include "catalogue/qvListPresets.h"
#include "controls/qvListColumns.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSet>

namespace {
// Names whose hidden columns must be exactly 10 wide in the consistency test. QString comparison
// is case-sensitive, so FID and FId are separate entries; the voucher templates of type 3047 use
// the second spelling. A listed name that is visible follows the rule for visible widths instead.
const QSet<QString> kKeyColumns = {QStringLiteral("FID"),       QStringLiteral("FId"),      QStringLiteral("FBillID"),
                                   QStringLiteral("FBillTypeID"), QStringLiteral("FProductID"),
                                   QStringLiteral("FStorehouseID"), QStringLiteral("FListID"), QStringLiteral("FUnitID"),
                                   QStringLiteral("FGroupID"),   QStringLiteral("FSID")};

// Captions come in the order of VisibleColumns, and callers compare whole lists, so a moved column
// fails a test just as a missing one does.
QStringList shownCaptions(const TqvGridView& view) {
  QStringList captions;
  for (TqvGridColumn* c : view.VisibleColumns()) captions << c->Caption();
  return captions;
}

// Gives names rather than captions, because a hidden column's caption may be no more than its
// field name.
QStringList hiddenNames(const TqvGridView& view) {
  QStringList names;
  for (TqvGridColumn* c : view.Columns())
    if (!c->Visible()) names << c->Name();
  return names;
}
}  // namespace

// A preset holds parallel comma-separated lists: entry i of the captions, widths and visibles
// belongs to field i. The lists are checked as text first, then the same preset is built into a
// real view.
TEST(ListPresets, EveryPresetIsConsistent) {
  QSet<const TqvListPreset*> seen;
  for (const TqvBillKind& k : BillKinds()) {
    // Kinds can share one preset, as 2003 and 2013 do. The pointer set checks it once, so failure
    // messages carry the type of the first kind that uses it.
    if (!k.listPreset || seen.contains(k.listPreset)) continue;
    seen.insert(k.listPreset);
    const TqvListPreset& p = *k.listPreset;
    const QString types = QString::number(k.type);
    // split keeps empty parts, so "A,,B" still counts three entries and a blank one shifts
    // nothing. An empty field list gives one empty entry, which the check for blank names then
    // catches.
    const QStringList fields = p.Fields.split(QLatin1Char(','));
    const QStringList captions = p.Captions.split(QLatin1Char(','));
    const QStringList widths = p.Widths.split(QLatin1Char(','));
    const QStringList visibles = p.Visibles.split(QLatin1Char(','));
    // These sizes are asserted, not just expected, because the loop below reads all the lists with
    // the field index.
    ASSERT_EQ(captions.size(), fields.size()) << types.toStdString();
    ASSERT_EQ(widths.size(), fields.size()) << types.toStdString();
    ASSERT_EQ(visibles.size(), fields.size()) << types.toStdString();
    // Kinds may stop early: with three fields, two kinds pass and four fail. The empty case is
    // handled apart because splitting an empty string yields one entry, not none.
    EXPECT_LE(p.Kinds.isEmpty() ? 0 : p.Kinds.split(QLatin1Char(',')).size(), fields.size()) << types.toStdString();
    for (int i = 0; i < fields.size(); ++i) {
      const QString what = types + QLatin1Char(' ') + fields[i];
      EXPECT_FALSE(fields[i].trimmed().isEmpty()) << what.toStdString();
      EXPECT_TRUE(visibles[i] == QLatin1String("0") || visibles[i] == QLatin1String("1")) << what.toStdString();
      // toInt returns 0 for text that is no number, so a malformed width on a visible column fails
      // the lower bound of 50. Hidden columns outside the key set get no width check.
      const int width = widths[i].toInt();
      if (kKeyColumns.contains(fields[i]) && visibles[i] == QLatin1String("0")) { EXPECT_EQ(width, 10) << what.toStdString(); }
      if (visibles[i] == QLatin1String("1")) {
        EXPECT_GE(width, 50) << what.toStdString();
        EXPECT_LE(width, 300) << what.toStdString();
        // A visible column shows a caption of its own, not its field name.
        EXPECT_NE(captions[i], fields[i]) << what.toStdString();
      }
    }
    // Footer columns and kinds are paired by position too. A footer may only name a field of its
    // own preset.
    if (!p.FooterColumns.isEmpty()) {
      const QStringList footer = p.FooterColumns.split(QLatin1Char(','));
      const QStringList kinds = p.FooterKinds.split(QLatin1Char(','));
      ASSERT_EQ(footer.size(), kinds.size()) << types.toStdString();
      for (int i = 0; i < footer.size(); ++i) {
        EXPECT_TRUE(fields.contains(footer[i])) << (types + QLatin1Char(' ') + footer[i]).toStdString();
        EXPECT_TRUE(kinds[i] == QLatin1String("1") || kinds[i] == QLatin1String("2")) << types.toStdString();
      }
    }
    // Every preset builds without raising, footer included.
    TqvGridView view;
    EXPECT_NO_THROW({
      SetListColumns(&view, k.type);
      SetListSummary(&view, k.type);
    }) << types.toStdString();
    // Hidden fields become columns as well, and the summary must not add any of its own.
    EXPECT_EQ(view.ColumnCount(), fields.size()) << types.toStdString();
  }
  // The loop above skips kinds without a preset, so it would not notice one that lost its preset;
  // this list does. Type 3040 is not in it: its columns come from SetListSummary, as the last test
  // shows.
  for (int t : {2000, 2001, 2003, 2013, 2004, 2005, 2006, 2007, 2008, 2009, 2011, 2012, 2014, 2015, 2016, 2017, 2018,
                2020, 2021, 2022, 2024, 2033, 2034, 2037, 3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008, 3010,
                3011, 3012, 3013, 3014, 3015, 3016, 3017, 3018, 3019, 3020, 3021, 3022, 3025, 3026, 3027, 3032,
                3033, 3034, 3035, 3036, 3037, 3038, 3039, 3041, 3042, 3043, 3047, 3049, 3050, 3051, 3052, 3053,
                3054, 3055, 3056, 3057, 3058, 3086, 3089, 3090})
    EXPECT_NE(FindListPreset(t), nullptr) << "no preset for " << t;
}

TEST(ListPresets, ProductionTaskDocumentListShowsItsColumnsHidesCustomFieldsAndSums) {
  TqvGridView view;
  SetListColumns(&view, 3049);
  SetListSummary(&view, 3049);
  EXPECT_EQ(shownCaptions(view),
            (QStringList{QStringLiteral("单据日期"), QStringLiteral("单据编号"), QStringLiteral("生产商品"),
                         QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("制单人"),
                         QStringLiteral("审核状态"), QStringLiteral("审核人"), QStringLiteral("部门"),
                         QStringLiteral("经办人"), QStringLiteral("说明")}));
  EXPECT_EQ(hiddenNames(view), (QStringList{QStringLiteral("FID"), QStringLiteral("FBillTypeID"),
                                            QStringLiteral("FFormDefined1"), QStringLiteral("FFormDefined2"),
                                            QStringLiteral("FFormDefined3")}));
  // Asserted because items 0 and 1 are read next. The formats compared are the stored patterns,
  // not rendered totals.
  ASSERT_EQ(view.FooterSummaryCount(), 2);
  EXPECT_EQ(view.FooterSummaryItem(0).Column->Name(), QStringLiteral("FBillDate"));
  EXPECT_EQ(view.FooterSummaryItem(0).Kind, TqvSummaryKind::Count);
  EXPECT_EQ(view.FooterSummaryItem(0).Format, QStringLiteral("合计: 0 行"));
  EXPECT_EQ(view.FooterSummaryItem(1).Column->Name(), QStringLiteral("FNumber"));
  EXPECT_EQ(view.FooterSummaryItem(1).Kind, TqvSummaryKind::Sum);
  EXPECT_EQ(view.FooterSummaryItem(1).Format, QStringLiteral(",0.00;-,0.00"));
  // The width is applied even though this column is hidden.
  EXPECT_EQ(view.ColumnByName(QStringLiteral("FID"))->Width(), 10);
}

TEST(ListPresets, ProductListHasButtonsACheckBoxAndItsFooter) {
  TqvGridView view;
  SetListColumns(&view, 2003);
  SetListSummary(&view, 2003);
  EXPECT_EQ(hiddenNames(view), QStringList{QStringLiteral("FID")});
  EXPECT_EQ(view.ColumnByName(QStringLiteral("FName"))->EditorKind(), TqvEditorKind::Button);
  EXPECT_EQ(view.ColumnByName(QStringLiteral("FIsBatchNo"))->EditorKind(), TqvEditorKind::CheckBox);
  EXPECT_EQ(view.ColumnByName(QStringLiteral("FIsBatchNo"))->ValueChecked(), QVariant(QStringLiteral("1")));
  ASSERT_EQ(view.FooterSummaryCount(), 2);
  // Counted on the code, which every product has.
  EXPECT_EQ(view.FooterSummaryItem(0).Column->Name(), QStringLiteral("FNo"));
  EXPECT_EQ(view.FooterSummaryItem(1).Column->Name(), QStringLiteral("FStdStockNumber"));
  // Windows find columns with findChild; a rebuilt view holds only the new ones.
  SetListColumns(&view, 2003);
  // Columns carry their name as object name, so a column left from the first build would make this
  // two. Old columns merely queued with deleteLater would still be found, since no event loop runs
  // in between.
  EXPECT_EQ(view.findChildren<TqvGridColumn*>(QStringLiteral("FName")).size(), 1);
  EXPECT_EQ(view.findChild<TqvGridColumn*>(QStringLiteral("FName")), view.ColumnByName(QStringLiteral("FName")));
  // 2013 shares the preset.
  TqvGridView same;
  SetListColumns(&same, 2013);
  EXPECT_EQ(same.ColumnCount(), view.ColumnCount());
}

TEST(ListPresets, VoucherTemplatesSharedDebtListsAndTypesWithoutFooter) {
  TqvGridView templates;
  SetListColumns(&templates, 3047);
  SetListSummary(&templates, 3047);
  QStringList captions, widths;
  for (TqvGridColumn* c : templates.Columns()) {
    captions << c->Caption();
    widths << QString::number(c->Width());
  }
  // The two hidden keys show their field names as captions, which the consistency test allows
  // because it compares captions only for visible columns.
  EXPECT_EQ(captions, (QStringList{QStringLiteral("FId"), QStringLiteral("FBillTypeID"), QStringLiteral("模板编号"),
                                   QStringLiteral("模板名称"), QStringLiteral("凭证字"), QStringLiteral("是否默认"),
                                   QStringLiteral("制单人 ")}));
  EXPECT_EQ(widths.join(QLatin1Char(',')), QStringLiteral("10,10,150,150,150,100,100"));
  EXPECT_EQ(hiddenNames(templates), (QStringList{QStringLiteral("FId"), QStringLiteral("FBillTypeID")}));
  EXPECT_EQ(templates.ColumnByName(QStringLiteral("FIsDefault"))->EditorKind(), TqvEditorKind::CheckBox);
  EXPECT_EQ(templates.FooterSummaryCount(), 0);

  // Both types of a pair must return the same preset object, so building the first one covers
  // both. Two null results would also compare equal, but the column names below would then fail.
  for (auto [a, b] : {std::pair{3007, 3034}, std::pair{3008, 3032}}) {
    EXPECT_EQ(FindListPreset(a), FindListPreset(b));
    TqvGridView debts;
    SetListColumns(&debts, a);
    QStringList names;
    for (TqvGridColumn* c : debts.Columns()) names << c->Name();
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("FID,FNo,FName,FCode,FContact,FTel,FUnPayAmount"));
    // FCode is hidden without being a key column.
    EXPECT_EQ(hiddenNames(debts), (QStringList{QStringLiteral("FID"), QStringLiteral("FCode")}));
  }

  TqvGridView adjust;
  SetListColumns(&adjust, 3043);
  SetListSummary(&adjust, 3043);
  EXPECT_EQ(adjust.FooterSummaryCount(), 0);

  // A type without a preset leaves the view as it is.
  TqvGridView untouched;
  untouched.CreateColumn(QStringLiteral("Mine"));
  // Zero reports that no preset was found. The lookup has to come before any clearing of the view,
  // or the column made by hand would be lost.
  EXPECT_EQ(SetListColumns(&untouched, 0), 0);
  EXPECT_EQ(SetListColumns(&untouched, 9999), 0);
  EXPECT_EQ(SetListSummary(&untouched, 9999), 0);
  EXPECT_EQ(untouched.ColumnCount(), 1);
}

TEST(ListPresets, VoucherLinesOfTheVoucherListAreNamedAfterTheView) {
  TqvGridView view;
  // The object name must be set before the build, because it becomes the prefix of each column
  // name: "tvDetail" and FNote give tvDetail_FNote.
  view.setObjectName(QStringLiteral("tvDetail"));
  // For this type SetListSummary creates the columns itself, so SetListColumns is not called
  // first.
  SetListSummary(&view, 3040);
  QStringList names;
  for (TqvGridColumn* c : view.Columns()) names << c->Name();
  EXPECT_EQ(names.join(QLatin1Char(',')),
            QStringLiteral("tvDetail_FID,tvDetail_FSID,tvDetail_FNote,tvDetail_FAccountName,tvDetail_FDebitAmount,"
                           "tvDetail_FCreditAmount"));
  // Four captions for six columns: two are built but hidden.
  EXPECT_EQ(shownCaptions(view), (QStringList{QStringLiteral("顺序号"), QStringLiteral("摘要科目"),
                                              QStringLiteral("借方"), QStringLiteral("贷方")}));
  EXPECT_EQ(view.FooterSummaryCount(), 0);
}
