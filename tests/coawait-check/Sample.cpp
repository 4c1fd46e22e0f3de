// The co_await check must report lines 6 and 12 only.
QCoro::Task<void> sample(QString text, QList<int> values)
{
    co_await run([] { return 1; });
    co_await run([this, &text] { return text; });
    co_await run([text] { return text; });
    auto task = run([text] { return text; });
    co_await std::move(task);
    co_await client.get(values[0]);
    // co_await run([text] { return text; });
    co_await run("[text] {");
    const int n = ready ? 0 : co_await count();
    const int m = ready ? 0 : 1;
    co_await count();
}
