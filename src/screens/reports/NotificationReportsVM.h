#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "api/wire/UpdateStatusRecords.h"
#include "core/PropertyNotifier.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "screens/widgets/QmlDataState.h"

#include <QColor>
#include <QCoroTask>
#include <QVariantList>
#include <memory>
#include <vector>

// One slice of the report.
struct SingleCategoryNotificationCount
{
    QString name;
    qint64 count = 0;
    QColor color;
};

struct CountByCategoryReportData
{
    qint64 total = 0;
    QList<SingleCategoryNotificationCount> slices;
};

// The notifications per category, from the history service; custom
// category names from what the custom category repository holds.
class NotificationReportsVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the reports screen's route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY reportChanged)
    Q_PROPERTY(QVariantList slices READ sliceList NOTIFY reportChanged)
    Q_PROPERTY(double total READ totalValue NOTIFY reportChanged)
public:
    explicit NotificationReportsVM(QObject *parent = nullptr);

    PropertyNotifier<DataState<CountByCategoryReportData>> report{
        this, &NotificationReportsVM::reportChanged, DataState<CountByCategoryReportData>::loading(), true};

    QmlDataState dataState() const { return QmlDataState::from(report.value()); }
    QVariantList sliceList() const;
    double totalValue() const { return report.value().data() ? double(report.value().data()->total) : 0; }

    // The slices in the order received, coloured by position.
    static CountByCategoryReportData cleanReportData(const std::vector<CategoryCountDto> &records,
                                                     const AllCustomCategoriesRepo *customCategories);
    // Material's 500 shades: blue, red, green, purple, orange, indigo, teal,
    // pink, yellow, cyan, grey; the twelfth slice starts again with blue.
    static QColor sliceColor(int position);
    // Counts as the chart writes them.
    Q_INVOKABLE QString compactCount(double count) const;

    Q_INVOKABLE void onRefresh() { refresh(); }
    QCoro::Task<void> refresh();
    void dispose();

signals:
    void reportChanged();

private:
    QCoro::Task<void> _loadData();

    std::shared_ptr<AllCustomCategoriesRepo> _repo;
    int _loads = 0;
    bool _disposed = false;
};
