#include "net/Form.h"
#include "net/ITF_Apply.h"
#include "net/Reply.h"
#include "records/Record.h"
#include "records/T_Subsite.h"
#include "records/T_index.h"
#include "state/Session.h"

namespace {

// The ad addresses, one per element of the list: an element without an address repeats the one
// before it. Elements before the first address are left out, so the carousel gets no empty slot.
std::vector<std::string> adPaths(const base::Json& ads) {
    std::vector<std::string> paths;
    std::string current;
    for (const base::Json& ad : ads) {
        if (const base::Json* path = base::member(ad, "img_path")) {
            if (auto text = record::textOf(*path); text && !text->empty()) current = std::move(*text);
        }
        if (!current.empty()) paths.push_back(current);
    }
    return paths;
}

// The reply's first branch site becomes the current one when none is stored yet; a stored site is
// never replaced, and a reply without a usable site stores nothing.
void keepFirstSubsite(const base::Json& data) {
    static constexpr Binding<T_Subsite> kSite[] = {{"id", &T_Subsite::s_id},
                                                   {"name", &T_Subsite::s_sitename}};
    const base::Json* sites = base::member(data, "subsite");
    if (sites == nullptr || !sites->is_array() || sites->empty() || !sites->front().is_object()) return;
    if (Session::getSubsite()) return;
    const T_Subsite site = record::from(sites->front(), kSite);
    if (site.s_id > 0) Session::setSubsite(site);
}

}  // namespace

std::optional<T_Ads> ITF_Apply::getAds(int subsiteId) {
    auto reply = post(Form("ad").add("act", "welcome").add("subsite_id", subsiteId));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    T_Ads ad;
    ad.img_path =
        reply.readData([](const auto& data) { return record::textOf(data); }).value_or(std::string());
    return ad;
}

std::optional<ITF_Apply::Home> ITF_Apply::getIndexfocus(int subsiteId) {
    auto reply = post(Form("index").add("subsite_id", subsiteId));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) || !reply.dataIsObject())
        return std::nullopt;
    const T_index lists = T_index::from(reply.data());
    Home home;
    home.ad_list = adPaths(lists.arr_ad);
    home.video_list = record::listFrom(lists.arr_video, T_indexVideoList::fields());
    if (adjustArrCount(lists.arr_company)) {
        home.company_List = record::listFrom(lists.arr_company, T_indexComPany::fields());
    }
    keepFirstSubsite(reply.data());
    return home;
}

bool ITF_Apply::adjustArrCount(const base::Json& list) {
    return list.is_array() && !list.empty();
}

std::optional<std::vector<T_MapJob>> ITF_Apply::mapSearchByLat(float lat, float lon, const std::string& jobs,
                                                               const std::string& trade, int settr,
                                                               int distance) {
    auto reply = post(Form("map_search")
                          .add("jobcategory", jobs)
                          .add("trade", trade)
                          .add("settr", settr)
                          .addReal("lat", static_cast<double>(lat))
                          .addReal("lon", static_cast<double>(lon))
                          .add("distance", distance));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure) || !reply.dataIsArray())
        return std::nullopt;
    return reply.rows(T_MapJob::fields());
}
