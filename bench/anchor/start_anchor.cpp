// The floor for the application's start, for bench_app_start: a program that does only what showing
// the home tab with its data needs at the least, with the same libraries (libcurl, simdjson, Cairo and
// Pango with the same CJK font): one request for the home page, one parse, one full frame of
// 640 x 1136 pixels holding the page's texts. It prints "home ready" when the frame is drawn, as the
// application does when the mark is asked for.
//
//   kelvaro_start_anchor --service URL
#include <cairo.h>
#include <curl/curl.h>
#include <pango/pangocairo.h>
#include <simdjson.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void texts(simdjson::dom::element value, std::vector<std::string_view>& out) {
    switch (value.type()) {
        case simdjson::dom::element_type::STRING:
            out.push_back(value.get_string().value_unsafe());
            break;
        case simdjson::dom::element_type::ARRAY:
            for (auto element : value.get_array().value_unsafe()) texts(element, out);
            break;
        case simdjson::dom::element_type::OBJECT:
            for (auto field : value.get_object().value_unsafe()) texts(field.value, out);
            break;
        default:
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--service") != 0) {
        std::fprintf(stderr, "usage: kelvaro_start_anchor --service URL\n");
        return 2;
    }
    const std::string url = std::string(argv[2]) + "/sphone/index.php";
    const std::string body = "mact=index&&phonekey=520831&&subsite_id=0";
    std::string reply;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    if (curl_easy_perform(curl) != CURLE_OK) return 1;
    curl_easy_cleanup(curl);

    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(reply).get(root) != simdjson::SUCCESS) return 1;
    std::vector<std::string_view> lines;
    texts(root["data"].value_unsafe(), lines);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.97, 0.21, 0.24);
    cairo_rectangle(cr, 0, 0, 320, 64);
    cairo_fill(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 14px");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_width(layout, 300 * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    double y = 72;
    for (std::string_view line : lines) {
        if (y > 520) break;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, y, 320, 22);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        pango_layout_set_text(layout, line.data(), static_cast<int>(line.size()));
        cairo_move_to(cr, 10, y + 2);
        pango_cairo_show_layout(cr, layout);
        y += 24;
    }
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 519, 320, 49);
    cairo_fill(cr);
    cairo_surface_flush(surface);
    std::fputs("home ready\n", stdout);
    std::fflush(stdout);
    // The benchmark reads the resident memory now and stops the program; alone, it ends a little later.
    ::sleep(3);
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}
