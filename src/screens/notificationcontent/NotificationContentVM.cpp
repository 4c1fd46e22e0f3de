/*
 * Loads one notification and hands its parts to QML. It starts once, from the constructor with
 * arguments or from componentComplete: a missing type is looked up first, then the shared content
 * repository is acquired and followed. The repository's states pass through _onRepoState into
 * contentState, whose listener emits contentChanged, and the getters then read their values out of
 * the variant held there. A getter for another kind of content than the loaded one returns an
 * empty value or -1. After dispose the repository is given back, and a lookup still under way ends
 * without effect.
 */
#include "screens/notificationcontent/NotificationContentVM.h"

#include "api/ApiMgr.h"
#include "core/ColorHelper.h"
#include "core/DateTimeHelper.h"
#include "core/LocalizationHelper.h"
#include "core/LocalizationInitializer.h"
#include "repositories/SpecificNotificationContentRepo.h"
#include "screens/common/ListText.h"
#include "screens/notificationcontent/LabRangeValueModel.h"
#include "screens/notificationcontent/SingleNumericModel.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>

namespace {

const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// A text the server wrote, as a screen is given it: a view lays a text out
// whole before it wraps or elides it, so past a length no real text reaches
// it is cut (as list rows cut theirs).
QString shownText(const std::string &value)
{
    // At most three bytes a code unit: this many bytes hold more than the
    // bound, so the rest of a long text is never decoded.
    constexpr std::size_t enough = 3 * std::size_t(ListText::maxLength + 2);
    // The byte cut may split the last character into a replacement mark, but at least maxLength
    // code units stand before it.
    if (value.size() > enough)
        return ListText::bounded(QString::fromUtf8(value.data(), qsizetype(enough)));
    return ListText::bounded(text(value));
}

} // namespace

NotificationContentVM::NotificationContentVM(QObject *parent) : QObject(parent)
{
    contentState.addListener(this, [this] {
        // The list built from the old content goes before the signal, or a binding that reads
        // labRanges in answer to it would get the old values.
        _labRanges.reset();
        _numericValues.reset();
        emit contentChanged();
    });
}

NotificationContentVM::NotificationContentVM(NotificationDetailsArgs args, LoadedResult onLoadedResult,
                                             QObject *parent)
    : NotificationContentVM(parent)
{
    _args = std::move(args);
    // Stored before _start, which may call it at once when the repository already holds a result.
    _onLoadedResult = std::move(onLoadedResult);
    _start();
}

NotificationContentVM::~NotificationContentVM()
{
    dispose();
}

void NotificationContentVM::setNotificationId(const QString &id)
{
    if (_started || id == _args.notificationId)
        return;
    _args.notificationId = id;
    emit contentChanged();
}

void NotificationContentVM::setNotificationType(int type)
{
    if (_started)
        return;
    // A number outside the enum, such as -1, means the type is unknown, and _resolveAndAcquire
    // looks it up.
    if (type < 0 || type >= int(WireEnum<NotificationType>::count))
        _args.type.reset();
    else
        _args.type = NotificationType(type);
    emit contentChanged();
}

void NotificationContentVM::componentComplete()
{
    // QML calls this once the object's initial properties are set, so the id and the type are both
    // in place.
    _start();
}

void NotificationContentVM::_start()
{
    // Lets the first call through only; a retry goes from _refresh straight to _resolveAndAcquire,
    // because _started stays true.
    if (_started || _disposed)
        return;
    _started = true;
    _resolveAndAcquire();
}

QCoro::Task<void> NotificationContentVM::_resolveAndAcquire()
{
    NotificationType type;
    // With a known type nothing is waited for: the repository is acquired and its state taken over
    // before the call returns.
    if (_args.type) {
        type = *_args.type;
    } else {
        QPointer<NotificationContentVM> self(this);
        const QString id = _args.notificationId;
        const auto answer = co_await ApiMgr::instance().historyApiClient.getNotificationType(id);
        // A retry's lookup may have acquired the repository meanwhile.
        if (!self || _disposed || _repo)
            co_return;
        const int status = answer.statusCode();
        if (status < 200 || status > 299 || !answer.body()) {
            // No repository has been acquired that could report the failure, so it is put into
            // contentState here; _repo stays null, and the next _refresh repeats the lookup.
            const auto error = answer.errorText();
            const auto state = DataState<NotificationDataContainer>::withError(
                error ? QVariant(*error) : QVariant(QString()), status);
            contentState.setValue(state);
            if (_onLoadedResult)
                _onLoadedResult(state);
            co_return;
        }
        type = wireEnumConvert<NotificationType>(answer.body()->type);
    }
    _repo = SpecificNotificationContentRepo::acquire(_args.notificationId, type);
    _repoListener = _repo->contentState.addListener(this, [this] { _onRepoState(); });
    // A shared repository may already hold its content and send no further change, so its current
    // state is taken over by hand.
    _onRepoState();
}

void NotificationContentVM::_onRepoState()
{
    if (_disposed || !_repo)
        return;
    // A copy, so the callback gets the same state as the screen even if a contentState listener
    // changes the repository's state in between.
    const auto state = _repo->contentState.value();
    // Loading with neither data nor an error is not passed on, so the callback does not hear of
    // it; _refresh shows the loading state itself.
    if (state.isLoading() && !state.hasData() && !state.hasError())
        return;
    contentState.setValue(state);
    if (_onLoadedResult)
        _onLoadedResult(state);
}

QCoro::Task<void> NotificationContentVM::_refresh()
{
    if (_disposed)
        co_return;
    contentState.setValue(DataState<NotificationDataContainer>::loading());
    if (!_repo) {
        co_await _resolveAndAcquire();
        co_return;
    }
    co_await _repo->refresh();
}

void NotificationContentVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    contentState.dispose();
    SubscriptionDisposables::dispose();
    if (_repo) {
        // The listener holds a plain this, so it goes before the repository is released, which
        // other users may keep alive.
        _repo->contentState.removeListener(_repoListener);
        _repo->release();
        _repo.reset();
    }
}

// Gives the loaded content if it is of the kind asked for, else null. The pointer leads into
// contentState's value, so it must be used before that changes.
template <typename Content>
const Content *NotificationContentVM::_content() const
{
    const auto &data = contentState.value().data();
    return data ? std::get_if<Content>(&data->content) : nullptr;
}

const BaseDataDto *NotificationContentVM::_baseData() const
{
    const auto &data = contentState.value().data();
    if (!data)
        return nullptr;
    return std::visit([](const auto &content) { return &content.baseData; }, data->content);
}

int NotificationContentVM::contentType() const
{
    const auto &data = contentState.value().data();
    return data ? int(data->notificationType) : -1;
}

QString NotificationContentVM::title() const
{
    const BaseDataDto *base = _baseData();
    return base ? shownText(base->title) : QString();
}

QString NotificationContentVM::subtitle() const
{
    if (const auto *simple = _content<SimpleNotificationDto>())
        return simple->patientName ? shownText(*simple->patientName) : QString();
    if (const auto *lab = _content<LabReportNotificationDto>())
        return shownText(lab->patientName);
    if (const auto *alarm = _content<PatientAlarmNotificationDto>())
        return shownText(alarm->patientName);
    return {};
}

QString NotificationContentVM::categoryId() const
{
    const BaseDataDto *base = _baseData();
    // An id goes out whole: cut like a shown text, it would no longer match.
    return base ? text(base->categoryId) : QString();
}

QString NotificationContentVM::locationName() const
{
    const BaseDataDto *base = _baseData();
    return base ? shownText(base->locationName) : QString();
}

int NotificationContentVM::locationType() const
{
    const BaseDataDto *base = _baseData();
    // The shared LocationType by member position; LocationLabelWidget reads its number.
    return base ? int(wireEnumConvert<LocationType>(base->locationType)) : 0;
}

QDateTime NotificationContentVM::time() const
{
    const BaseDataDto *base = _baseData();
    return base ? DateTimeHelper::fromWire(base->time).toLocalTime() : QDateTime();
}

QString NotificationContentVM::message() const
{
    const auto *simple = _content<SimpleNotificationDto>();
    if (!simple || !simple->message)
        return {};
    const QString message = shownText(*simple->message);
    // Blank text counts as no message, but other text is not trimmed: "  " gives an empty string,
    // " Hi " keeps its spaces.
    return message.trimmed().isEmpty() ? QString() : message;
}

QString NotificationContentVM::labResult() const
{
    const auto *lab = _content<LabReportNotificationDto>();
    if (!lab)
        return {};
    return strings().labReportResultLabel() + QLatin1Char(' ')
           + LocalizationHelper::getLabReportResult(strings(), lab->data.labReportValue);
}

QVariantList NotificationContentVM::labRanges() const
{
    const auto *lab = _content<LabReportNotificationDto>();
    if (!lab)
        return {};
    // Built once for the content and language: a report may hold thousands
    // of values, and every binding that reads the list would build it anew.
    const QString &locale = strings().localeName();
    // The language is compared here, since a switch of language changes no content and so leaves
    // _labRanges set.
    if (_labRanges && _labRangesLocale == locale)
        return *_labRanges;
    QList<LabRangeValueModel> models;
    models.reserve(qsizetype(lab->data.rangeResults.size()));
    for (const auto &range : lab->data.rangeResults)
        models.append(LabRangeValueModel::from(range));
    // Sorted by name alone; the stable sort leaves values of the same name in the order the server
    // sent.
    std::stable_sort(models.begin(), models.end());
    QVariantList out;
    out.reserve(models.size());
    // The decimal mark once: a QLocale made for each of thousands of numbers
    // costs more than the numbers.
    const QString point = locale.isEmpty() ? QString() : QString(QLocale(locale).decimalPoint());
    const auto number = [&point](double value) {
        // Called without a locale, it keeps the '.', which is then swapped for the mark found once
        // above: 5.25 becomes 5,25 in Spanish.
        QString shown = LabRangeValueModel::formatNumber(value);
        if (!point.isEmpty())
            shown.replace(QLatin1Char('.'), point);
        return shown;
    };
    for (const auto &model : models) {
        // One arg call fills all four places in a single pass, so a %1 inside a label or unit
        // stays plain text. With a '.' as decimal mark, limits 3.5 and 5 in mmol/L read "3.5 - 5.0
        // mmol/L" after the label.
        const QString range = QStringLiteral("%1 %2 - %3 %4")
                                  .arg(strings().labNormalRange(), number(model.lowerLimit), number(model.upperLimit),
                                       ListText::bounded(model.unit));
        out.append(QVariantMap{{QStringLiteral("name"), ListText::bounded(model.name)},
                               {QStringLiteral("rangeText"), ListText::bounded(range)},
                               {QStringLiteral("valueText"), number(model.value)},
                               {QStringLiteral("position"), model.markerPosition()},
                               {QStringLiteral("inRange"), model.isInRange()}});
    }
    _labRanges = out;
    _labRangesLocale = locale;
    return out;
}

QString NotificationContentVM::alarmText() const
{
    const auto *alarm = _content<PatientAlarmNotificationDto>();
    return alarm ? shownText(alarm->data.alarmText) : QString();
}

QColor NotificationContentVM::alarmColor() const
{
    const auto *alarm = _content<PatientAlarmNotificationDto>();
    if (!alarm)
        return {};
    return ColorHelper::fromHex(text(alarm->data.alarmColorHex)).value_or(QColor());
}

QVariantList NotificationContentVM::numericValues() const
{
    const auto *alarm = _content<PatientAlarmNotificationDto>();
    if (!alarm)
        return {};
    if (_numericValues)
        return *_numericValues;
    QList<SingleNumericModel> models;
    models.reserve(qsizetype(alarm->data.numericValues.size()));
    for (const auto &value : alarm->data.numericValues)
        models.append(SingleNumericModel::from(value));
    std::stable_sort(models.begin(), models.end());
    QVariantList out;
    out.reserve(models.size());
    for (const auto &model : models) {
        // An unreadable colour goes out as an invalid QColor with hasColor false, and an unset
        // isError counts as false.
        const auto color = ColorHelper::fromHex(model.hexColor);
        out.append(QVariantMap{{QStringLiteral("label"), ListText::bounded(model.label)},
                               {QStringLiteral("low"), ListText::bounded(model.low)},
                               {QStringLiteral("high"), ListText::bounded(model.high)},
                               {QStringLiteral("value"), ListText::bounded(model.value)},
                               {QStringLiteral("color"), color.value_or(QColor())},
                               {QStringLiteral("hasColor"), color.has_value()},
                               {QStringLiteral("isError"), model.isError.value_or(false)}});
    }
    return out;
}

QString NotificationContentVM::undeliveredReason() const
{
    const auto *notice = _content<UndeliverableNotificationDto>();
    return notice ? LocalizationHelper::getUndeliveredReason(strings(), notice->reason) : QString();
}

QString NotificationContentVM::undeliveredNotificationId() const
{
    const auto *notice = _content<UndeliverableNotificationDto>();
    return notice ? text(notice->undeliveredNotificationId) : QString();
}

int NotificationContentVM::undeliveredNotificationType() const
{
    const auto *notice = _content<UndeliverableNotificationDto>();
    // -1 stands for no type, which setNotificationType takes as unknown.
    return notice ? int(wireEnumConvert<NotificationType>(notice->undeliveredNotificationType)) : -1;
}
