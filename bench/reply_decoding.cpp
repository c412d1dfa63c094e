// A 200-job reply (about 50 KB, as the job search sends it) turned into job records:
//  - the transport's road: checks, parse into a document, records bound in place (decodeReply, rows);
//  - the tree road it replaced: UTF-8 and nesting scans, a tree of the reply, records from the tree;
//  - simdjson alone parsing the same bytes, the anchors: On Demand touching every value of the rows
//    (the target's anchor: it neither checks the whole text nor reads the texts and numbers), and the
//    document parse (the whole text checked, every value read), its parser's document reused.
// BM_ReplyDecodingRatio takes turns reply by reply on one thread and reports the medians of 2,000
// rounds (the thread's processor time, so that a busy machine slows none of them) and their ratios:
// records_per_ondemand is the transport's road against On Demand (target at most 2),
// records_per_ondemand_values against On Demand reading every value,
// records_per_document against the document parse, tree_per_records the old road against the new;
// records_alone_us is what building the same records costs with nothing parsed.
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "base/Json.h"
#include "net/Reply.h"
#include "net/ReplyDecoding.h"
#include "records/Record.h"
#include "records/T_AddJob.h"

namespace {

const std::string& jobsReply() {
    static const std::string* const text = [] {
        base::Json rows = base::Json::array();
        for (int i = 0; i < 200; ++i) {
            rows.push_back({{"id", 10000 + i},
                            {"jobs_name", "软件开发工程师" + std::to_string(i)},
                            {"companyname", "北京某某信息技术有限公司"},
                            {"wage_cn", "8000~12000元/月"},
                            {"refreshtime", "2026-01-0" + std::to_string(1 + i % 9)},
                            {"education_cn", "本科"},
                            {"experience_cn", "3-5年"},
                            {"amount", std::to_string(1 + i % 5)},
                            {"deadline", 1767225600 + i * 86400},
                            {"company_id", 500 + i % 37}});
        }
        return new std::string(base::dumpJson(base::Json{{"status", 1}, {"errormsg", ""}, {"data", rows}}));
    }();
    return *text;
}

// The records the reply gives, built from texts and numbers at hand: what any decoder producing
// these records pays for them (allocating their longer texts, then freeing everything) without parsing.
std::vector<T_AddJob> recordsAlone(const std::vector<T_AddJob>& model) {
    std::vector<T_AddJob> records;
    records.reserve(model.size());
    for (const T_AddJob& from : model) {
        T_AddJob& job = records.emplace_back();
        job.ID = from.ID;
        job.jobs_name.assign(from.jobs_name);
        job.companyname.assign(from.companyname);
        job.wage_cn.assign(from.wage_cn);
        job.education_cn.assign(from.education_cn);
        job.experience_cn.assign(from.experience_cn);
        job.amount = from.amount;
        job.olddeadline.assign(from.olddeadline);
        job.company_id = from.company_id;
    }
    return records;
}

std::vector<T_AddJob> byDocument(const std::string& bytes) {
    auto decoded = replydecoding::decodeReply(bytes);
    return std::get<Reply>(decoded).rows(T_AddJob::fields());
}

std::vector<T_AddJob> byTree(const std::string& bytes) {
    auto decoded = replydecoding::decode(bytes);
    const Reply reply(replydecoding::normalise(std::get<base::Json>(std::move(decoded))));
    return record::listFrom(reply.data(), T_AddJob::fields());
}

// The parser's own document, kept from one parse to the next: simdjson's fastest full parse.
size_t documentAlone(simdjson::dom::parser& parser, const simdjson::padded_string& bytes) {
    simdjson::dom::element root;
    if (parser.parse(bytes).get(root) != simdjson::SUCCESS) return 0;
    return root["data"].get_array().size();
}

// On Demand reading every value of the rows as what it is: texts unescaped, numbers converted.
size_t onDemandValues(simdjson::ondemand::parser& parser, const simdjson::padded_string& bytes) {
    size_t read = 0;
    auto document = parser.iterate(bytes);
    for (auto job : document["data"].get_array()) {
        for (auto field : job.get_object()) {
            auto value = field.value();
            switch (value.type()) {
                case simdjson::ondemand::json_type::string:
                    read += value.get_string().value_unsafe().size();
                    break;
                case simdjson::ondemand::json_type::number:
                    read += static_cast<size_t>(value.get_double().value_unsafe() != 0);
                    break;
                default:
                    value.raw_json_token();
                    ++read;
                    break;
            }
        }
    }
    return read;
}

size_t onDemandAlone(simdjson::ondemand::parser& parser, const simdjson::padded_string& bytes) {
    size_t values = 0;
    auto document = parser.iterate(bytes);
    for (auto job : document["data"].get_array()) {
        for (auto field : job.get_object()) {
            field.value().raw_json_token();
            ++values;
        }
    }
    return values;
}

void BM_RecordsFromDocument(benchmark::State& state) {
    const std::string& bytes = jobsReply();
    for (auto _ : state) benchmark::DoNotOptimize(byDocument(bytes).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RecordsFromDocument);

void BM_RecordsFromTree(benchmark::State& state) {
    const std::string& bytes = jobsReply();
    for (auto _ : state) benchmark::DoNotOptimize(byTree(bytes).size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_RecordsFromTree);

void BM_SimdjsonDocumentAlone(benchmark::State& state) {
    const simdjson::padded_string bytes(jobsReply());
    simdjson::dom::parser parser;
    for (auto _ : state) benchmark::DoNotOptimize(documentAlone(parser, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SimdjsonDocumentAlone);

void BM_SimdjsonOnDemandAlone(benchmark::State& state) {
    const simdjson::padded_string bytes(jobsReply());
    simdjson::ondemand::parser parser;
    for (auto _ : state) benchmark::DoNotOptimize(onDemandAlone(parser, bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SimdjsonOnDemandAlone);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ReplyDecodingRatio(benchmark::State& state) {
    const std::string& bytes = jobsReply();
    const simdjson::padded_string padded(bytes);
    simdjson::dom::parser domParser;
    simdjson::ondemand::parser onDemandParser;
    // The thread's own processor time: other work on a busy machine does not count.
    struct Clock {
        static double now() {
            timespec t{};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
        }
    };
    const auto micros = [](double from) { return Clock::now() - from; };
    const std::vector<T_AddJob> model = byDocument(bytes);
    std::vector<double> records, tree, document, onDemand, values, alone;
    int round = 0;
    for (auto _ : state) {
        const bool counted = ++round > 50;  // warm caches and allocators first
        auto start = Clock::now();
        benchmark::DoNotOptimize(byDocument(bytes).size());
        if (counted) records.push_back(micros(start));
        start = Clock::now();
        benchmark::DoNotOptimize(byTree(bytes).size());
        if (counted) tree.push_back(micros(start));
        start = Clock::now();
        benchmark::DoNotOptimize(documentAlone(domParser, padded));
        if (counted) document.push_back(micros(start));
        start = Clock::now();
        benchmark::DoNotOptimize(onDemandAlone(onDemandParser, padded));
        if (counted) onDemand.push_back(micros(start));
        start = Clock::now();
        benchmark::DoNotOptimize(onDemandValues(onDemandParser, padded));
        if (counted) values.push_back(micros(start));
        start = Clock::now();
        benchmark::DoNotOptimize(recordsAlone(model).size());
        if (counted) alone.push_back(micros(start));
    }
    state.counters["reply_kb"] = static_cast<double>(bytes.size()) / 1000;
    state.counters["records_us"] = median(records);
    state.counters["tree_us"] = median(tree);
    state.counters["document_us"] = median(document);
    state.counters["ondemand_us"] = median(onDemand);
    state.counters["ondemand_values_us"] = median(values);
    state.counters["records_alone_us"] = median(alone);
    state.counters["records_per_document"] = median(records) / median(document);
    state.counters["records_per_ondemand"] = median(records) / median(onDemand);
    state.counters["records_per_ondemand_values"] = median(records) / median(values);
    state.counters["tree_per_records"] = median(tree) / median(records);
}
BENCHMARK(BM_ReplyDecodingRatio)->Iterations(2050)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
