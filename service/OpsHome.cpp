// The home page of a branch site, its welcome ad, the map search and the shake.
#include <algorithm>
#include <cmath>

#include "service/Registry.h"
#include "service/ReplyRows.h"
#include "service/Search.h"

namespace service {

namespace {

// The site asked for; 0 and unknown ids give the default site 4.
int64_t homeSite(RequestContext& call) {
    // The fallback 4 is returned without being looked up. If that site had no row, the queries
    // that use it would simply match nothing.
    const int64_t site = call.id("subsite_id");
    Query known(call.db, "SELECT COUNT(*) FROM subsite WHERE s_id = ?");
    known.bind(1, site);
    known.executeStep();
    return known.getColumn(0).getInt64() > 0 ? site : 4;
}

// Answers with a single address, that of the first welcome ad by ord, or with an empty string when
// the site has none.
void ad(RequestContext& call) {
    Query welcome(
        call.db,
        "SELECT img_path FROM ad WHERE subsite_id = ? AND kind = 'welcome' ORDER BY ord, id LIMIT 1");
    welcome.bind(1, homeSite(call));
    call.data = welcome.executeStep() ? call.url(welcome.getColumn(0).getString()) : std::string();
}

// Builds four separate lists for one site. The site is settled once at the top, so they cannot
// disagree when an unknown id falls back to the default.
void index(RequestContext& call) {
    const int64_t site = homeSite(call);
    base::Json ads = base::Json::array();
    Query carousel(call.db,
                   "SELECT img_path, title, link FROM ad WHERE subsite_id = ? AND kind = 'carousel' "
                   "ORDER BY ord, id");
    carousel.bind(1, site);
    while (carousel.executeStep()) {
        ads.push_back({{"img_path", call.url(carousel.getColumn(0).getString())},
                       {"title", carousel.getColumn(1).getString()},
                       {"link", carousel.getColumn(2).getString()}});
    }
    base::Json videos = base::Json::array();
    // Only résumés that are displayed and have a video qualify, the six most recently refreshed
    // first.
    Query resumes(call.db,
                  "SELECT id, fullname, intention_jobs, photo, video FROM resume WHERE display = 1 AND "
                  "video <> '' AND subsite_id = ? ORDER BY refreshtime DESC, id DESC LIMIT 6");
    resumes.bind(1, site);
    while (resumes.executeStep()) {
        std::string job = resumes.getColumn(2).getString();
        // Keeps the first of several jobs separated by commas: "a,b" becomes "a". Without a comma
        // find gives npos, and substr then keeps the whole text. An empty result also drops the
        // dot from the title.
        job = job.substr(0, job.find(','));
        std::string photo = resumes.getColumn(3).getString();
        videos.push_back({{"id", resumes.getColumn(0).getInt64()},
                          {"title", resumes.getColumn(1).getString() + (job.empty() ? "" : " · " + job)},
                          {"photo_img", call.url(photo)},
                          {"video_url", call.url(resumes.getColumn(4).getString())}});
    }
    base::Json companies = base::Json::array();
    // The district column of a company holds its site id, hence the comparison with site. Higher
    // audit values come first, then more open jobs; a company without open jobs can still fill a
    // free place.
    Query list(call.db,
               "SELECT c.id, c.companyname, c.logo, (SELECT COUNT(*) FROM job j WHERE j.company_id = c.id "
               "AND j.deleted = 0 AND j.deadline > ?) AS open FROM company c WHERE c.district = ? "
               "ORDER BY c.audit DESC, open DESC, c.id LIMIT 6");
    list.bind(1, call.now);
    list.bind(2, site);
    while (list.executeStep()) {
        std::string logo = list.getColumn(2).getString();
        // The default is a stored path like the others, so it has to be set before call.url turns
        // it into an address.
        if (logo.empty()) logo = "seed/logo/default.png";
        companies.push_back({{"id", list.getColumn(0).getInt64()},
                             {"companyname", list.getColumn(1).getString()},
                             {"logo", call.url(logo)}});
    }
    base::Json sites = base::Json::array();
    // The comparison yields 1 for the current site and 0 for the rest, so sorting it downwards
    // puts that site first and leaves the others in ord order.
    Query all(call.db, "SELECT s_id, s_sitename FROM subsite ORDER BY s_id = ? DESC, ord, s_id");
    all.bind(1, site);
    while (all.executeStep()) {
        sites.push_back({{"id", all.getColumn(0).getInt64()}, {"name", all.getColumn(1).getString()}});
    }
    call.data = {{"ad_list", ads}, {"video_list", videos}, {"company_list", companies}, {"subsite", sites}};
}

// Refuses values outside the range of degrees, and the exact point 0, 0. One coordinate alone may
// be 0.
bool validPosition(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180 &&
           !(lat == 0 && lon == 0);
}

// Open jobs within `radius` metres of the point, nearest first.
base::Json jobsAround(RequestContext& call, Bound& where, double lat, double lon, double radius,
                      size_t limit) {
    // A box around the point narrows the rows before the exact distance.
    const double dLat = radius / 111000.0;
    // A degree of longitude shrinks with the cosine of the latitude. For 10000 metres dLat is
    // about 0.09, and at latitude 60, where the cosine is 0.5, dLon is about 0.18. The floor of
    // 0.01 keeps the divisor away from zero near the poles.
    const double dLon = radius / (111000.0 * std::max(0.01, std::cos(lat * M_PI / 180.0)));
    where.add(" AND j.map_y BETWEEN ? AND ? AND j.map_x BETWEEN ? AND ?",
              {lat - dLat, lat + dLat, lon - dLon, lon + dLon});
    // The box has to be in where before this line, because the statement is made from its text.
    // The columns below are read by position, in the order that openJobs selects them.
    Query rows(call.db, where.sql);
    where.bindTo(rows);
    struct Row {
        double distance;
        int64_t id;
        base::Json json;
    };
    std::vector<Row> found;
    while (rows.executeStep()) {
        const double x = rows.getColumn(5).getDouble();
        const double y = rows.getColumn(6).getDouble();
        const double distance = distanceMetres(lat, lon, y, x);
        // The corners of the box lie further out than the radius, up to about 1.4 times as far, so
        // rows from there are dropped here.
        if (distance > radius) continue;
        const int64_t id = rows.getColumn(0).getInt64();
        found.push_back({distance,
                         id,
                         {{"id", id},
                          {"jobs_name", rows.getColumn(1).getString()},
                          {"companyname", rows.getColumn(2).getString()},
                          {"wage_cn", rows.getColumn(3).getString()},
                          {"refreshtime", dayText(rows.getColumn(4).getInt64())},
                          {"map_x", sixDecimals(x)},
                          {"map_y", sixDecimals(y)},
                          {"distance", std::lround(distance)}}});
    }
    // Sorts by the exact distance, not the rounded one in the reply. Equal distances do occur, as
    // jobs can share their company's point, and the id then keeps the order the same from call to
    // call.
    std::sort(found.begin(), found.end(), [](const Row& a, const Row& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.id < b.id;
    });
    base::Json list = base::Json::array();
    // Cut only after sorting, so the limit keeps the nearest jobs and not the first ones the
    // database returned.
    for (size_t i = 0; i < found.size() && i < limit; ++i) list.push_back(std::move(found[i].json));
    return list;
}

// The text ends inside the WHERE clause, so that callers can append further " AND" conditions. The
// company is joined so that conditions such as c.trade can refer to it.
Bound openJobs(RequestContext& call) {
    Bound where;
    where.add(
        "SELECT j.id, j.jobs_name, j.companyname, j.wage_cn, j.refreshtime, j.map_x, j.map_y FROM job j "
        "JOIN company c ON c.id = j.company_id WHERE j.deleted = 0 AND j.deadline > ?",
        {call.now});
    return where;
}

void mapSearch(RequestContext& call) {
    const double lat = call.real("lat");
    const double lon = call.real("lon");
    if (!validPosition(lat, lon)) refuse("无法获取位置信息");
    double radius = static_cast<double>(call.integer("distance"));
    // A distance of zero or less means 10000 metres, the same radius that shake uses.
    if (radius <= 0) radius = 10000;
    // The filters extend the same Bound that jobsAround completes with the box, so they must be
    // added before that call.
    Bound where = openJobs(call);
    addJobCategory(where, call.str("jobcategory"));
    addTrade(where, call.str("trade"), "c.trade");
    addSettr(where, call.integer("settr"), call.now);
    call.data = jobsAround(call, where, lat, lon, radius, 100);
}

void shake(RequestContext& call) {
    // Here the position arrives as map_x and map_y, x being the longitude; mapSearch reads it as
    // lat and lon.
    const double lon = call.real("map_x");
    const double lat = call.real("map_y");
    if (!validPosition(lat, lon)) refuse("无法获取位置信息");
    Bound where = openJobs(call);
    call.data = jobsAround(call, where, lat, lon, 10000, 20);
    // Finding nothing is a refusal with a message here, whereas mapSearch answers with an empty
    // list.
    if (call.data.empty()) refuse("您附近暂时没有职位");
}

}  // namespace

void registerHomeOps(Registry& registry) {
    registry.addReading("ad", {{"welcome"}, ad});
    registry.addReading("index", {{}, index});
    registry.addReading("map_search", {{}, mapSearch});
    registry.addReading("shake", {{}, shake});
}

}  // namespace service
