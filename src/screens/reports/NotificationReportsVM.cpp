/*
 * Loads how many notifications fell into each category and turns the answer into named, coloured
 * slices for a chart. Construction and refresh both run _loadData, which asks the history service
 * and publishes either an error or the result of cleanReportData through `report`, where the QML
 * getters read it. `_loads` numbers the loads so that a late answer cannot replace a newer one,
 * and `_disposed` drops answers that arrive after dispose.
 */
#include "screens/reports/NotificationReportsVM.h"

#include "api/ApiMgr.h"
#include "core/CategoryHelper.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"
#include "screens/reports/CompactNumberFormat.h"

#include <QPointer>
#include <QVariantMap>

NotificationReportsVM::NotificationReportsVM(QObject *parent) : QObject(parent), _repo(AllCustomCategoriesRepo::acquire())
{
    // `report` starts out as loading, so the first load need not set it. The task is not awaited:
    // a QCoro task starts at once and runs on after its handle is dropped.
    _loadData();
}

QColor NotificationReportsVM::sliceColor(int position)
{
    static const QRgb palette[] = {0xff2196f3, 0xfff44336, 0xff4caf50, 0xff9c27b0, 0xffff9800, 0xff3f51b5,
                                   0xff009688, 0xffe91e63, 0xffffeb3b, 0xff00bcd4, 0xff9e9e9e};
    // Position 11 gives 11 % 11 = 0, the first colour again. Positions must not be negative, as
    // the remainder would be negative too.
    return QColor::fromRgba(palette[position % 11]);
}

CountByCategoryReportData NotificationReportsVM::cleanReportData(const std::vector<CategoryCountDto> &records,
                                                                 const AllCustomCategoriesRepo *customCategories)
{
    CountByCategoryReportData data;
    int position = 0;
    for (const CategoryCountDto &record : records) {
        const QString id = QString::fromStdString(record.categoryId);
        std::optional<QString> fallback;
        if (customCategories)
            if (const auto custom = customCategories->getCustomCategory(id))
                fallback = QString::fromStdString(custom->name);
        // A negative count would sweep the ring backwards past its start and
        // take from the total.
        qint64 count = record.count;
        if (count < 0) {
            Logger::instance().log(QStringLiteral("Report count {count} of category {categoryId} is negative; shown as 0"),
                                   {QString::number(count), id}, AppLogLevel::warning);
            count = 0;
        }
        data.slices.append({.name = CategoryHelper::getCategoryNameByType(CategoryHelper::getCategoryType(id), fallback),
                            .count = count,
                            .color = sliceColor(position++)});
        // Adds the corrected count, so the total stays the sum of the slices: 5, -2 and 3 give 5,
        // 0 and 3 with a total of 8.
        data.total += count;
    }
    return data;
}

QVariantList NotificationReportsVM::sliceList() const
{
    QVariantList out;
    if (const auto &data = report.value().data())
        for (const auto &s : data->slices)
            out.append(QVariantMap{{QStringLiteral("name"), s.name},
                                   {QStringLiteral("count"), s.count},
                                   {QStringLiteral("color"), s.color}});
    return out;
}

QString NotificationReportsVM::compactCount(double count) const
{
    // The cast drops any fraction, and the formatter rounds down: 1999 reads "1.9K" in English.
    return CompactNumberFormat::format(qint64(count), QLocale(LocalizationInitializer::instance().appStrings().localeName()));
}

QCoro::Task<void> NotificationReportsVM::refresh()
{
    report.setValue(DataState<CountByCategoryReportData>::loading());
    co_await _loadData();
}

QCoro::Task<void> NotificationReportsVM::_loadData()
{
    QPointer<NotificationReportsVM> self(this);
    // The last load started is the one shown.
    const int load = ++_loads;
    // The object may be gone after this wait, so `self` is tested before any member is read. With
    // two loads running, the first answer finds load 1 against `_loads` 2 and is dropped.
    const auto answer = co_await ApiMgr::instance().historyApiClient.getNotificationCategoryCount();
    if (!self || _disposed || load != _loads)
        co_return;
    if (!answer.isSuccessful() || !answer.body()) {
        report.setValue(DataState<CountByCategoryReportData>::withError(
            answer.error().value_or(answer.bodyText()), answer.statusCode()));
        co_return;
    }
    report.setValue(DataState<CountByCategoryReportData>::withData(cleanReportData(*answer.body(), _repo.get())));
}

void NotificationReportsVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    if (_repo)
        std::exchange(_repo, nullptr)->release();
    report.dispose();
}
