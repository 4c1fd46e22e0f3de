/*
 * Keeps one entry per type, holding an instance, a factory or both in turn: resolve turns the
 * factory into an instance on first request. Replaced and reset instances move to a retired list,
 * because callers may still hold plain references from get().
 */
#include "core/ServiceLocator.h"

#include "core/TypeNameHelper.h"

#include <QtDebug>

ServiceLocator::State &ServiceLocator::state()
{
    static State s;
    return s;
}

ServiceLocator::State::~State()
{
    // Both containers are emptied before any object is destroyed, so destructors that call the
    // locator find valid, empty ones.
    auto leaving = std::move(entries);
    entries.clear();
    auto leavingRetired = std::move(retired);
    retired.clear();
    leaving.clear();
    leavingRetired.clear();
}

void ServiceLocator::reset()
{
    State &s = state();
    for (auto &[type, entry] : s.entries) {
        if (entry.instance)
            s.retired.push_back(std::move(entry.instance));
    }
    s.entries.clear();
    // Makes processWide rebuild: an object built in generation 1 no longer matches generation 2.
    ++s.generation;
}

void ServiceLocator::releaseRetired()
{
    // Moved out first: a destructor may itself use the locator.
    std::vector<std::shared_ptr<void>> retired = std::move(state().retired);
    state().retired.clear();
    retired.clear();
}

void ServiceLocator::put(const std::type_info &type, Entry entry)
{
    State &s = state();
    auto it = s.entries.find(type);
    if (it != s.entries.end()) {
        qWarning().noquote() << "ServiceLocator: replacing the registration of" << TypeNameHelper::name(type);
        if (it->second.instance)
            s.retired.push_back(std::move(it->second.instance));
        it->second = std::move(entry);
        return;
    }
    s.entries.emplace(type, std::move(entry));
}

std::shared_ptr<void> ServiceLocator::resolve(const std::type_info &type)
{
    State &s = state();
    auto it = s.entries.find(type);
    if (it == s.entries.end())
        return nullptr;
    if (!it->second.instance && it->second.factory) {
        // The factory may itself use the locator, so take it out first.
        auto factory = std::move(it->second.factory);
        // While the factory runs, a nested request for the same type gets null instead of
        // recursing.
        it->second.factory = nullptr;
        auto made = factory();
        // Registrations made by the factory can rehash the map and invalidate the iterator, so the
        // entry is looked up again.
        it = s.entries.find(type);
        if (it == s.entries.end())
            return made;
        it->second.instance = made;
    }
    return it->second.instance;
}

void ServiceLocator::missing(const std::type_info &type)
{
    qFatal("ServiceLocator: %s is not registered", qPrintable(TypeNameHelper::name(type)));
}
