/*
 * Keeps the service's data in one SQLite file: builds or upgrades its schema, then runs callers'
 * code in transactions, writes one at a time on a single connection and reads side by side on a
 * pool of read-only ones. While a transaction runs, its thread points at its connection, so that a
 * Query made there reuses statements compiled earlier. View and search counts gather in memory,
 * and a background thread writes them about once a second, merges the text indexes and empties the
 * write-ahead log. Where locks nest, the order is maintainMutex_, then mutex_, then countsMutex_
 * or poolMutex_.
 */
#include "service/Store.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace service {

namespace {

// Each step brings the schema from version i to i + 1. Later steps are appended, never edited.
const std::vector<const char*>& migrations() {
    static const std::vector<const char*> steps = {
        // 1: every table of the service.
        R"SQL(
CREATE TABLE setting (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE member (
  uid INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE, password TEXT NOT NULL, utype INTEGER NOT NULL,
  email TEXT, mobile TEXT, mobile_audit INTEGER NOT NULL DEFAULT 0, photo TEXT NOT NULL DEFAULT '',
  logo TEXT NOT NULL DEFAULT '', imei TEXT NOT NULL DEFAULT '', regtime INTEGER NOT NULL DEFAULT 0,
  lastlogin INTEGER NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX member_email ON member(email) WHERE email IS NOT NULL AND email <> '';
CREATE INDEX member_mobile ON member(mobile);
CREATE TABLE session (id TEXT PRIMARY KEY, uid INTEGER NOT NULL, created INTEGER NOT NULL,
  last_used INTEGER NOT NULL, ended INTEGER NOT NULL DEFAULT 0);
CREATE INDEX session_uid ON session(uid);
CREATE TABLE code (id INTEGER PRIMARY KEY, purpose TEXT NOT NULL, channel TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL, uid INTEGER NOT NULL DEFAULT 0, code TEXT NOT NULL, sent INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0, verified INTEGER NOT NULL DEFAULT 0, verified_at INTEGER NOT NULL DEFAULT 0);
CREATE INDEX code_address ON code(address, sent);
CREATE TABLE binding (kind INTEGER NOT NULL, openid TEXT NOT NULL, uid INTEGER NOT NULL,
  nickname TEXT NOT NULL DEFAULT '', PRIMARY KEY (kind, openid));
CREATE TABLE weibo_user (uid TEXT PRIMARY KEY, screen_name TEXT NOT NULL);
CREATE TABLE personal (uid INTEGER PRIMARY KEY, realname TEXT NOT NULL DEFAULT '', sex INTEGER NOT NULL DEFAULT 0,
  sex_cn TEXT NOT NULL DEFAULT '', birthday TEXT NOT NULL DEFAULT '', education INTEGER NOT NULL DEFAULT 0,
  education_cn TEXT NOT NULL DEFAULT '', major INTEGER NOT NULL DEFAULT 0, major_cn TEXT NOT NULL DEFAULT '',
  experience INTEGER NOT NULL DEFAULT 0, experience_cn TEXT NOT NULL DEFAULT '', residence TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '');
CREATE TABLE resume (
  id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, title TEXT NOT NULL DEFAULT '', display INTEGER NOT NULL DEFAULT 1,
  fullname TEXT NOT NULL DEFAULT '', sex INTEGER NOT NULL DEFAULT 0, sex_cn TEXT NOT NULL DEFAULT '',
  birthdate TEXT NOT NULL DEFAULT '', education INTEGER NOT NULL DEFAULT 0, education_cn TEXT NOT NULL DEFAULT '',
  major INTEGER NOT NULL DEFAULT 0, major_cn TEXT NOT NULL DEFAULT '', experience INTEGER NOT NULL DEFAULT 0,
  experience_cn TEXT NOT NULL DEFAULT '', residence TEXT NOT NULL DEFAULT '', telephone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '', current INTEGER NOT NULL DEFAULT 0, current_cn TEXT NOT NULL DEFAULT '',
  nature INTEGER NOT NULL DEFAULT 0, nature_cn TEXT NOT NULL DEFAULT '', subsite_id INTEGER NOT NULL DEFAULT 0,
  district INTEGER NOT NULL DEFAULT 0, sdistrict INTEGER NOT NULL DEFAULT 0, district_cn TEXT NOT NULL DEFAULT '',
  trade TEXT NOT NULL DEFAULT '', trade_cn TEXT NOT NULL DEFAULT '', intention_jobs_id TEXT NOT NULL DEFAULT '',
  intention_jobs TEXT NOT NULL DEFAULT '', wage INTEGER NOT NULL DEFAULT 0, wage_cn TEXT NOT NULL DEFAULT '',
  specialty TEXT NOT NULL DEFAULT '', photo TEXT NOT NULL DEFAULT '', video TEXT NOT NULL DEFAULT '',
  addtime INTEGER NOT NULL DEFAULT 0, refreshtime INTEGER NOT NULL DEFAULT 0, click INTEGER NOT NULL DEFAULT 0);
CREATE INDEX resume_uid ON resume(uid);
CREATE TABLE resume_entry (
  id INTEGER PRIMARY KEY, pid INTEGER NOT NULL, uid INTEGER NOT NULL, section INTEGER NOT NULL,
  startyear INTEGER NOT NULL DEFAULT 0, startmonth INTEGER NOT NULL DEFAULT 0, endyear INTEGER NOT NULL DEFAULT 0,
  endmonth INTEGER NOT NULL DEFAULT 0, todate INTEGER NOT NULL DEFAULT 0, school TEXT NOT NULL DEFAULT '',
  speciality TEXT NOT NULL DEFAULT '', education INTEGER NOT NULL DEFAULT 0, education_cn TEXT NOT NULL DEFAULT '',
  companyname TEXT NOT NULL DEFAULT '', jobs TEXT NOT NULL DEFAULT '', achievements TEXT NOT NULL DEFAULT '',
  agency TEXT NOT NULL DEFAULT '', course TEXT NOT NULL DEFAULT '', description TEXT NOT NULL DEFAULT '');
CREATE INDEX resume_entry_pid ON resume_entry(pid, section);
CREATE TABLE resume_skill (id INTEGER PRIMARY KEY, pid INTEGER NOT NULL, uid INTEGER NOT NULL,
  subsite_id INTEGER NOT NULL DEFAULT 0, skill_name TEXT NOT NULL DEFAULT '', skill_desc TEXT NOT NULL DEFAULT '');
CREATE INDEX resume_skill_pid ON resume_skill(pid);
CREATE TABLE shield (id INTEGER PRIMARY KEY, pid INTEGER NOT NULL, keyword TEXT NOT NULL);
CREATE TABLE company (
  id INTEGER PRIMARY KEY, uid INTEGER NOT NULL UNIQUE, companyname TEXT NOT NULL, nature INTEGER NOT NULL DEFAULT 0,
  nature_cn TEXT NOT NULL DEFAULT '', trade INTEGER NOT NULL DEFAULT 0, trade_cn TEXT NOT NULL DEFAULT '',
  scale INTEGER NOT NULL DEFAULT 0, scale_cn TEXT NOT NULL DEFAULT '', district INTEGER NOT NULL DEFAULT 0,
  sdistrict INTEGER NOT NULL DEFAULT 0, district_cn TEXT NOT NULL DEFAULT '', address TEXT NOT NULL DEFAULT '',
  contents TEXT NOT NULL DEFAULT '', contact TEXT NOT NULL DEFAULT '', telephone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '', map_x REAL NOT NULL DEFAULT 0, map_y REAL NOT NULL DEFAULT 0,
  logo TEXT NOT NULL DEFAULT '', video TEXT NOT NULL DEFAULT '', audit INTEGER NOT NULL DEFAULT 0,
  addtime INTEGER NOT NULL DEFAULT 0, refreshtime INTEGER NOT NULL DEFAULT 0);
CREATE TABLE job (
  id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, company_id INTEGER NOT NULL, companyname TEXT NOT NULL DEFAULT '',
  jobs_name TEXT NOT NULL, click INTEGER NOT NULL DEFAULT 0, countresume INTEGER NOT NULL DEFAULT 0,
  nature INTEGER NOT NULL DEFAULT 0, nature_cn TEXT NOT NULL DEFAULT '', topclass INTEGER NOT NULL DEFAULT 0,
  category INTEGER NOT NULL DEFAULT 0, subclass INTEGER NOT NULL DEFAULT 0, category_cn TEXT NOT NULL DEFAULT '',
  amount INTEGER NOT NULL DEFAULT 0, subsite_id INTEGER NOT NULL DEFAULT 0, district INTEGER NOT NULL DEFAULT 0,
  sdistrict INTEGER NOT NULL DEFAULT 0, district_cn TEXT NOT NULL DEFAULT '', wage INTEGER NOT NULL DEFAULT 0,
  wage_cn TEXT NOT NULL DEFAULT '', education INTEGER NOT NULL DEFAULT 0, education_cn TEXT NOT NULL DEFAULT '',
  experience INTEGER NOT NULL DEFAULT 0, experience_cn TEXT NOT NULL DEFAULT '', contents TEXT NOT NULL DEFAULT '',
  add_mode INTEGER NOT NULL DEFAULT 1, deadline INTEGER NOT NULL DEFAULT 0, deadline_days INTEGER NOT NULL DEFAULT 30,
  contact TEXT NOT NULL DEFAULT '', telephone TEXT NOT NULL DEFAULT '', email TEXT NOT NULL DEFAULT '',
  map_x REAL NOT NULL DEFAULT 0, map_y REAL NOT NULL DEFAULT 0, addtime INTEGER NOT NULL DEFAULT 0,
  refreshtime INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0);
CREATE INDEX job_company ON job(company_id);
CREATE INDEX job_open ON job(deleted, deadline, refreshtime);
CREATE TABLE application (id INTEGER PRIMARY KEY, resume_id INTEGER NOT NULL, uid INTEGER NOT NULL,
  jobs_id INTEGER NOT NULL, jobs_name TEXT NOT NULL DEFAULT '', company_id INTEGER NOT NULL DEFAULT 0,
  companyname TEXT NOT NULL DEFAULT '', addtime INTEGER NOT NULL, personal_look INTEGER NOT NULL DEFAULT 0,
  reply_id INTEGER NOT NULL DEFAULT 0, reply_status TEXT NOT NULL DEFAULT '');
CREATE INDEX application_job ON application(jobs_id);
CREATE INDEX application_uid ON application(uid);
CREATE TABLE job_favorite (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, jobs_id INTEGER NOT NULL, addtime INTEGER NOT NULL);
CREATE TABLE resume_download (id INTEGER PRIMARY KEY, company_id INTEGER NOT NULL, resume_id INTEGER NOT NULL, addtime INTEGER NOT NULL);
CREATE TABLE resume_favorite (id INTEGER PRIMARY KEY, company_id INTEGER NOT NULL, resume_id INTEGER NOT NULL, addtime INTEGER NOT NULL);
CREATE TABLE attention (id INTEGER PRIMARY KEY, company_id INTEGER NOT NULL, resume_id INTEGER NOT NULL, addtime INTEGER NOT NULL);
CREATE TABLE interview (id INTEGER PRIMARY KEY, company_id INTEGER NOT NULL, resume_id INTEGER NOT NULL,
  jobs_id INTEGER NOT NULL DEFAULT 0, addtime INTEGER NOT NULL, read INTEGER NOT NULL DEFAULT 0);
CREATE TABLE pms (pmid INTEGER PRIMARY KEY, msgfromuid INTEGER NOT NULL DEFAULT 0, msgtouid INTEGER NOT NULL,
  message TEXT NOT NULL, dateline INTEGER NOT NULL, read INTEGER NOT NULL DEFAULT 0);
CREATE INDEX pms_to ON pms(msgtouid);
CREATE TABLE subsite (s_id INTEGER PRIMARY KEY, s_sitename TEXT NOT NULL, map_x REAL NOT NULL DEFAULT 0,
  map_y REAL NOT NULL DEFAULT 0, ord INTEGER NOT NULL DEFAULT 0);
CREATE TABLE district (id INTEGER PRIMARY KEY, subsite_id INTEGER NOT NULL, categoryname TEXT NOT NULL,
  map_x REAL NOT NULL DEFAULT 0, map_y REAL NOT NULL DEFAULT 0, ord INTEGER NOT NULL DEFAULT 0);
CREATE TABLE category (categorytype TEXT NOT NULL, id INTEGER NOT NULL, parentid INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 1, categoryname TEXT NOT NULL, validity TEXT NOT NULL DEFAULT '',
  ord INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (categorytype, id));
CREATE TABLE ad (id INTEGER PRIMARY KEY, subsite_id INTEGER NOT NULL, kind TEXT NOT NULL, img_path TEXT NOT NULL,
  title TEXT NOT NULL DEFAULT '', link TEXT NOT NULL DEFAULT '', ord INTEGER NOT NULL DEFAULT 0);
CREATE TABLE news (id INTEGER PRIMARY KEY, type_id INTEGER NOT NULL, subsite_id INTEGER NOT NULL DEFAULT 0,
  title TEXT NOT NULL, content TEXT NOT NULL DEFAULT '', small_img TEXT NOT NULL DEFAULT '',
  addtime INTEGER NOT NULL DEFAULT 0, click INTEGER NOT NULL DEFAULT 0);
CREATE TABLE jobfair (id INTEGER PRIMARY KEY, subsite_id INTEGER NOT NULL, title TEXT NOT NULL,
  address TEXT NOT NULL DEFAULT '', holddate_start INTEGER NOT NULL, holddate_end INTEGER NOT NULL,
  introduction TEXT NOT NULL DEFAULT '', trade TEXT NOT NULL DEFAULT '', trade_cn TEXT NOT NULL DEFAULT '',
  contact TEXT NOT NULL DEFAULT '', phone TEXT NOT NULL DEFAULT '', map_x REAL NOT NULL DEFAULT 0,
  map_y REAL NOT NULL DEFAULT 0);
CREATE TABLE simple_job (id INTEGER PRIMARY KEY, jobname TEXT NOT NULL, comname TEXT NOT NULL DEFAULT '',
  subsite_id INTEGER NOT NULL DEFAULT 0, district INTEGER NOT NULL DEFAULT 0, sdistrict INTEGER NOT NULL DEFAULT 0,
  district_cn TEXT NOT NULL DEFAULT '', sdistrict_cn TEXT NOT NULL DEFAULT '', amount INTEGER NOT NULL DEFAULT 0,
  detailed TEXT NOT NULL DEFAULT '', contact TEXT NOT NULL DEFAULT '', tel TEXT NOT NULL DEFAULT '',
  pwd TEXT NOT NULL DEFAULT '', is_edit_tel INTEGER NOT NULL DEFAULT 1, validity INTEGER NOT NULL DEFAULT 30,
  addtime INTEGER NOT NULL DEFAULT 0, refreshtime INTEGER NOT NULL DEFAULT 0, deadline INTEGER NOT NULL DEFAULT 0,
  click INTEGER NOT NULL DEFAULT 0);
CREATE TABLE simple_resume (id INTEGER PRIMARY KEY, uname TEXT NOT NULL, sex INTEGER NOT NULL DEFAULT 0,
  sex_cn TEXT NOT NULL DEFAULT '', birthday TEXT NOT NULL DEFAULT '', experience INTEGER NOT NULL DEFAULT 0,
  experience_cn TEXT NOT NULL DEFAULT '', category TEXT NOT NULL DEFAULT '', subsite_id INTEGER NOT NULL DEFAULT 0,
  district INTEGER NOT NULL DEFAULT 0, sdistrict INTEGER NOT NULL DEFAULT 0, district_cn TEXT NOT NULL DEFAULT '',
  sdistrict_cn TEXT NOT NULL DEFAULT '', detailed TEXT NOT NULL DEFAULT '', tel TEXT NOT NULL DEFAULT '',
  pwd TEXT NOT NULL DEFAULT '', is_edit_tel INTEGER NOT NULL DEFAULT 1, validity INTEGER NOT NULL DEFAULT 30,
  addtime INTEGER NOT NULL DEFAULT 0, refreshtime INTEGER NOT NULL DEFAULT 0, deadline INTEGER NOT NULL DEFAULT 0,
  click INTEGER NOT NULL DEFAULT 0);
CREATE TABLE hotword (w_id INTEGER PRIMARY KEY, w_word TEXT NOT NULL UNIQUE, w_hot INTEGER NOT NULL DEFAULT 0);
CREATE TABLE feedback (id INTEGER PRIMARY KEY, infotype INTEGER NOT NULL, feedback TEXT NOT NULL,
  tel TEXT NOT NULL DEFAULT '', uid INTEGER NOT NULL DEFAULT 0, addtime INTEGER NOT NULL);
)SQL",
        // 2: a person applies once per job; a company keeps, downloads and follows a resume once; a
        // person keeps a job once. Lookups of the lists by their owners.
        R"SQL(
CREATE UNIQUE INDEX application_once ON application(uid, jobs_id);
CREATE UNIQUE INDEX job_favorite_once ON job_favorite(uid, jobs_id);
CREATE UNIQUE INDEX resume_download_once ON resume_download(company_id, resume_id);
CREATE UNIQUE INDEX resume_favorite_once ON resume_favorite(company_id, resume_id);
CREATE UNIQUE INDEX attention_once ON attention(company_id, resume_id);
CREATE INDEX application_resume ON application(resume_id);
CREATE INDEX attention_resume ON attention(resume_id);
CREATE INDEX interview_resume ON interview(resume_id);
CREATE INDEX interview_company ON interview(company_id);
CREATE INDEX shield_pid ON shield(pid);
)SQL",
        // 3: codes count their wrong tries, remember the client that asked for them and, for a password
        // reset, the digest of the cookie that holds it.
        R"SQL(
ALTER TABLE code ADD COLUMN tries INTEGER NOT NULL DEFAULT 0;
ALTER TABLE code ADD COLUMN client TEXT NOT NULL DEFAULT '';
ALTER TABLE code ADD COLUMN holder TEXT NOT NULL DEFAULT '';
CREATE INDEX code_client ON code(client, sent);
)SQL",
        // 4: a member's access keys are renewed (the old ones refused) when the member logs out.
        R"SQL(
ALTER TABLE member ADD COLUMN key_gen INTEGER NOT NULL DEFAULT 0;
)SQL",
        // 5: codes and session ids are kept only as keyed digests: those kept in clear so far go.
        R"SQL(
DELETE FROM session;
UPDATE code SET code = '', used = 1;
)SQL",
        // 6: lists read in the order of an index and stop after their page. Open jobs newest first; a
        // company's open jobs; public resumes (with a video first) newest first; the companies by their
        // last refresh or that of their jobs, kept up to date by triggers. A search by branch site reads only
        // that site's open jobs.
        R"SQL(
DROP INDEX job_open;
DROP INDEX job_company;
CREATE INDEX job_recent ON job(deleted, refreshtime DESC, id DESC);
CREATE INDEX job_site_recent ON job(deleted, subsite_id, refreshtime DESC, id DESC);
CREATE INDEX job_company_open ON job(company_id, deleted, deadline);
CREATE INDEX resume_list ON resume(display, video <> '' DESC, refreshtime DESC, id DESC);
CREATE INDEX resume_recent ON resume(display, refreshtime DESC, id DESC);
CREATE TABLE company_refresh (company_id INTEGER PRIMARY KEY, refreshed INTEGER NOT NULL);
CREATE INDEX company_refresh_order ON company_refresh(refreshed DESC, company_id DESC);
INSERT INTO company_refresh SELECT c.id, MAX(c.refreshtime, IFNULL((SELECT MAX(j.refreshtime) FROM job j
  WHERE j.company_id = c.id AND j.deleted = 0), 0)) FROM company c;
CREATE TRIGGER company_refresh_company_insert AFTER INSERT ON company BEGIN
  INSERT OR REPLACE INTO company_refresh SELECT c.id, MAX(c.refreshtime, IFNULL((SELECT MAX(j.refreshtime)
    FROM job j WHERE j.company_id = c.id AND j.deleted = 0), 0)) FROM company c WHERE c.id = NEW.id;
END;
CREATE TRIGGER company_refresh_company_update AFTER UPDATE OF refreshtime ON company BEGIN
  INSERT OR REPLACE INTO company_refresh SELECT c.id, MAX(c.refreshtime, IFNULL((SELECT MAX(j.refreshtime)
    FROM job j WHERE j.company_id = c.id AND j.deleted = 0), 0)) FROM company c WHERE c.id = NEW.id;
END;
CREATE TRIGGER company_refresh_company_delete AFTER DELETE ON company BEGIN
  DELETE FROM company_refresh WHERE company_id = OLD.id;
END;
CREATE TRIGGER company_refresh_job_insert AFTER INSERT ON job BEGIN
  INSERT OR REPLACE INTO company_refresh SELECT c.id, MAX(c.refreshtime, IFNULL((SELECT MAX(j.refreshtime)
    FROM job j WHERE j.company_id = c.id AND j.deleted = 0), 0)) FROM company c WHERE c.id = NEW.company_id;
END;
CREATE TRIGGER company_refresh_job_update AFTER UPDATE OF refreshtime, deleted, company_id ON job BEGIN
  INSERT OR REPLACE INTO company_refresh SELECT c.id, MAX(c.refreshtime, IFNULL((SELECT MAX(j.refreshtime)
    FROM job j WHERE j.company_id = c.id AND j.deleted = 0), 0)) FROM company c WHERE c.id = OLD.company_id;
  INSERT OR REPLACE INTO company_refresh SELECT c.id, MAX(c.refreshtime, IFNULL((SELECT MAX(j.refreshtime)
    FROM job j WHERE j.company_id = c.id AND j.deleted = 0), 0)) FROM company c WHERE c.id = NEW.company_id;
END;
CREATE TRIGGER company_refresh_job_delete AFTER DELETE ON job BEGIN
  INSERT OR REPLACE INTO company_refresh SELECT c.id, MAX(c.refreshtime, IFNULL((SELECT MAX(j.refreshtime)
    FROM job j WHERE j.company_id = c.id AND j.deleted = 0), 0)) FROM company c WHERE c.id = OLD.company_id;
END;
)SQL",
        // 7: what each client address and member added lately (uploaded bytes, feedback, published
        // jobs), by ten-minute spells.
        R"SQL(
CREATE TABLE allowance (what TEXT NOT NULL, who TEXT NOT NULL, spell INTEGER NOT NULL, amount INTEGER NOT NULL,
  PRIMARY KEY (what, who, spell)) WITHOUT ROWID;
CREATE INDEX allowance_spell ON allowance(spell);
)SQL",
        // 8: the searched texts of jobs, resumes, micro posts, companies and spare-time skills, each row's
        // texts in lower case, joined by char(1) and ended by two (every character then begins a
        // trigram), in a trigram index that finds a key where it occurs; a row whose texts hold a NUL
        // (where the index stops reading) is marked by the trigram char(2, 2, 2) and always looked at.
        // The rows are kept in the index under numbers that order them as their lists do: a job's and a
        // micro post's by its refresh, then its id (refreshtime * 2^31 + id), a resume's by its video,
        // its refresh and its id; only open jobs and shown resumes are there, and only rows whose
        // numbers fit. Micro posts are listed in the order of an index of their own.
        R"SQL(
CREATE VIRTUAL TABLE job_text USING fts5(body, tokenize = 'trigram case_sensitive 1', content = '');
CREATE VIRTUAL TABLE job_text_terms USING fts5vocab(job_text, 'row');
INSERT INTO job_text (rowid, body) SELECT job.refreshtime * 2147483648 + job.id, CASE WHEN instr(job.jobs_name || job.companyname || job.category_cn || job.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(job.jobs_name || char(1) || job.companyname || char(1) || job.category_cn || char(1) || job.contents) || char(1, 1) FROM job WHERE job.deleted = 0 AND job.refreshtime BETWEEN 0 AND 4294967295 AND job.id BETWEEN 1 AND 2147483647;
CREATE TRIGGER job_text_insert AFTER INSERT ON job WHEN NEW.deleted = 0 AND NEW.refreshtime BETWEEN 0 AND 4294967295 AND NEW.id BETWEEN 1 AND 2147483647 BEGIN
  INSERT INTO job_text (rowid, body) VALUES (NEW.refreshtime * 2147483648 + NEW.id, CASE WHEN instr(NEW.jobs_name || NEW.companyname || NEW.category_cn || NEW.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.jobs_name || char(1) || NEW.companyname || char(1) || NEW.category_cn || char(1) || NEW.contents) || char(1, 1));
END;
CREATE TRIGGER job_text_update AFTER UPDATE OF jobs_name, companyname, category_cn, contents, refreshtime, deleted ON job BEGIN
  INSERT INTO job_text (job_text, rowid, body) SELECT 'delete', OLD.refreshtime * 2147483648 + OLD.id, CASE WHEN instr(OLD.jobs_name || OLD.companyname || OLD.category_cn || OLD.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.jobs_name || char(1) || OLD.companyname || char(1) || OLD.category_cn || char(1) || OLD.contents) || char(1, 1) WHERE OLD.deleted = 0 AND OLD.refreshtime BETWEEN 0 AND 4294967295 AND OLD.id BETWEEN 1 AND 2147483647;
  INSERT INTO job_text (rowid, body) SELECT NEW.refreshtime * 2147483648 + NEW.id, CASE WHEN instr(NEW.jobs_name || NEW.companyname || NEW.category_cn || NEW.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.jobs_name || char(1) || NEW.companyname || char(1) || NEW.category_cn || char(1) || NEW.contents) || char(1, 1) WHERE NEW.deleted = 0 AND NEW.refreshtime BETWEEN 0 AND 4294967295 AND NEW.id BETWEEN 1 AND 2147483647;
END;
CREATE TRIGGER job_text_delete AFTER DELETE ON job WHEN OLD.deleted = 0 AND OLD.refreshtime BETWEEN 0 AND 4294967295 AND OLD.id BETWEEN 1 AND 2147483647 BEGIN
  INSERT INTO job_text (job_text, rowid, body) VALUES ('delete', OLD.refreshtime * 2147483648 + OLD.id, CASE WHEN instr(OLD.jobs_name || OLD.companyname || OLD.category_cn || OLD.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.jobs_name || char(1) || OLD.companyname || char(1) || OLD.category_cn || char(1) || OLD.contents) || char(1, 1));
END;
CREATE VIRTUAL TABLE resume_text USING fts5(body, tokenize = 'trigram case_sensitive 1', content = '');
CREATE VIRTUAL TABLE resume_text_terms USING fts5vocab(resume_text, 'row');
INSERT INTO resume_text (rowid, body) SELECT (resume.video <> '') * 4611686018427387904 + resume.refreshtime * 1073741824 + resume.id, CASE WHEN instr(resume.fullname || resume.title || resume.intention_jobs || resume.specialty || resume.residence, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(resume.fullname || char(1) || resume.title || char(1) || resume.intention_jobs || char(1) || resume.specialty || char(1) || resume.residence) || char(1, 1) FROM resume WHERE resume.display = 1 AND resume.refreshtime BETWEEN 0 AND 4294967295 AND resume.id BETWEEN 1 AND 1073741823;
CREATE TRIGGER resume_text_insert AFTER INSERT ON resume WHEN NEW.display = 1 AND NEW.refreshtime BETWEEN 0 AND 4294967295 AND NEW.id BETWEEN 1 AND 1073741823 BEGIN
  INSERT INTO resume_text (rowid, body) VALUES ((NEW.video <> '') * 4611686018427387904 + NEW.refreshtime * 1073741824 + NEW.id, CASE WHEN instr(NEW.fullname || NEW.title || NEW.intention_jobs || NEW.specialty || NEW.residence, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.fullname || char(1) || NEW.title || char(1) || NEW.intention_jobs || char(1) || NEW.specialty || char(1) || NEW.residence) || char(1, 1));
END;
CREATE TRIGGER resume_text_update AFTER UPDATE OF fullname, title, intention_jobs, specialty, residence, video, refreshtime, display ON resume BEGIN
  INSERT INTO resume_text (resume_text, rowid, body) SELECT 'delete', (OLD.video <> '') * 4611686018427387904 + OLD.refreshtime * 1073741824 + OLD.id, CASE WHEN instr(OLD.fullname || OLD.title || OLD.intention_jobs || OLD.specialty || OLD.residence, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.fullname || char(1) || OLD.title || char(1) || OLD.intention_jobs || char(1) || OLD.specialty || char(1) || OLD.residence) || char(1, 1) WHERE OLD.display = 1 AND OLD.refreshtime BETWEEN 0 AND 4294967295 AND OLD.id BETWEEN 1 AND 1073741823;
  INSERT INTO resume_text (rowid, body) SELECT (NEW.video <> '') * 4611686018427387904 + NEW.refreshtime * 1073741824 + NEW.id, CASE WHEN instr(NEW.fullname || NEW.title || NEW.intention_jobs || NEW.specialty || NEW.residence, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.fullname || char(1) || NEW.title || char(1) || NEW.intention_jobs || char(1) || NEW.specialty || char(1) || NEW.residence) || char(1, 1) WHERE NEW.display = 1 AND NEW.refreshtime BETWEEN 0 AND 4294967295 AND NEW.id BETWEEN 1 AND 1073741823;
END;
CREATE TRIGGER resume_text_delete AFTER DELETE ON resume WHEN OLD.display = 1 AND OLD.refreshtime BETWEEN 0 AND 4294967295 AND OLD.id BETWEEN 1 AND 1073741823 BEGIN
  INSERT INTO resume_text (resume_text, rowid, body) VALUES ('delete', (OLD.video <> '') * 4611686018427387904 + OLD.refreshtime * 1073741824 + OLD.id, CASE WHEN instr(OLD.fullname || OLD.title || OLD.intention_jobs || OLD.specialty || OLD.residence, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.fullname || char(1) || OLD.title || char(1) || OLD.intention_jobs || char(1) || OLD.specialty || char(1) || OLD.residence) || char(1, 1));
END;
CREATE VIRTUAL TABLE simple_job_text USING fts5(body, tokenize = 'trigram case_sensitive 1', content = '');
CREATE VIRTUAL TABLE simple_job_text_terms USING fts5vocab(simple_job_text, 'row');
INSERT INTO simple_job_text (rowid, body) SELECT simple_job.refreshtime * 2147483648 + simple_job.id, CASE WHEN instr(simple_job.jobname || simple_job.comname || simple_job.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(simple_job.jobname || char(1) || simple_job.comname || char(1) || simple_job.detailed) || char(1, 1) FROM simple_job WHERE simple_job.refreshtime BETWEEN 0 AND 4294967295 AND simple_job.id BETWEEN 1 AND 2147483647;
CREATE TRIGGER simple_job_text_insert AFTER INSERT ON simple_job WHEN NEW.refreshtime BETWEEN 0 AND 4294967295 AND NEW.id BETWEEN 1 AND 2147483647 BEGIN
  INSERT INTO simple_job_text (rowid, body) VALUES (NEW.refreshtime * 2147483648 + NEW.id, CASE WHEN instr(NEW.jobname || NEW.comname || NEW.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.jobname || char(1) || NEW.comname || char(1) || NEW.detailed) || char(1, 1));
END;
CREATE TRIGGER simple_job_text_update AFTER UPDATE OF jobname, comname, detailed, refreshtime ON simple_job BEGIN
  INSERT INTO simple_job_text (simple_job_text, rowid, body) SELECT 'delete', OLD.refreshtime * 2147483648 + OLD.id, CASE WHEN instr(OLD.jobname || OLD.comname || OLD.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.jobname || char(1) || OLD.comname || char(1) || OLD.detailed) || char(1, 1) WHERE OLD.refreshtime BETWEEN 0 AND 4294967295 AND OLD.id BETWEEN 1 AND 2147483647;
  INSERT INTO simple_job_text (rowid, body) SELECT NEW.refreshtime * 2147483648 + NEW.id, CASE WHEN instr(NEW.jobname || NEW.comname || NEW.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.jobname || char(1) || NEW.comname || char(1) || NEW.detailed) || char(1, 1) WHERE NEW.refreshtime BETWEEN 0 AND 4294967295 AND NEW.id BETWEEN 1 AND 2147483647;
END;
CREATE TRIGGER simple_job_text_delete AFTER DELETE ON simple_job WHEN OLD.refreshtime BETWEEN 0 AND 4294967295 AND OLD.id BETWEEN 1 AND 2147483647 BEGIN
  INSERT INTO simple_job_text (simple_job_text, rowid, body) VALUES ('delete', OLD.refreshtime * 2147483648 + OLD.id, CASE WHEN instr(OLD.jobname || OLD.comname || OLD.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.jobname || char(1) || OLD.comname || char(1) || OLD.detailed) || char(1, 1));
END;
CREATE VIRTUAL TABLE simple_resume_text USING fts5(body, tokenize = 'trigram case_sensitive 1', content = '');
CREATE VIRTUAL TABLE simple_resume_text_terms USING fts5vocab(simple_resume_text, 'row');
INSERT INTO simple_resume_text (rowid, body) SELECT simple_resume.refreshtime * 2147483648 + simple_resume.id, CASE WHEN instr(simple_resume.uname || simple_resume.category || simple_resume.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(simple_resume.uname || char(1) || simple_resume.category || char(1) || simple_resume.detailed) || char(1, 1) FROM simple_resume WHERE simple_resume.refreshtime BETWEEN 0 AND 4294967295 AND simple_resume.id BETWEEN 1 AND 2147483647;
CREATE TRIGGER simple_resume_text_insert AFTER INSERT ON simple_resume WHEN NEW.refreshtime BETWEEN 0 AND 4294967295 AND NEW.id BETWEEN 1 AND 2147483647 BEGIN
  INSERT INTO simple_resume_text (rowid, body) VALUES (NEW.refreshtime * 2147483648 + NEW.id, CASE WHEN instr(NEW.uname || NEW.category || NEW.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.uname || char(1) || NEW.category || char(1) || NEW.detailed) || char(1, 1));
END;
CREATE TRIGGER simple_resume_text_update AFTER UPDATE OF uname, category, detailed, refreshtime ON simple_resume BEGIN
  INSERT INTO simple_resume_text (simple_resume_text, rowid, body) SELECT 'delete', OLD.refreshtime * 2147483648 + OLD.id, CASE WHEN instr(OLD.uname || OLD.category || OLD.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.uname || char(1) || OLD.category || char(1) || OLD.detailed) || char(1, 1) WHERE OLD.refreshtime BETWEEN 0 AND 4294967295 AND OLD.id BETWEEN 1 AND 2147483647;
  INSERT INTO simple_resume_text (rowid, body) SELECT NEW.refreshtime * 2147483648 + NEW.id, CASE WHEN instr(NEW.uname || NEW.category || NEW.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.uname || char(1) || NEW.category || char(1) || NEW.detailed) || char(1, 1) WHERE NEW.refreshtime BETWEEN 0 AND 4294967295 AND NEW.id BETWEEN 1 AND 2147483647;
END;
CREATE TRIGGER simple_resume_text_delete AFTER DELETE ON simple_resume WHEN OLD.refreshtime BETWEEN 0 AND 4294967295 AND OLD.id BETWEEN 1 AND 2147483647 BEGIN
  INSERT INTO simple_resume_text (simple_resume_text, rowid, body) VALUES ('delete', OLD.refreshtime * 2147483648 + OLD.id, CASE WHEN instr(OLD.uname || OLD.category || OLD.detailed, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.uname || char(1) || OLD.category || char(1) || OLD.detailed) || char(1, 1));
END;
CREATE VIRTUAL TABLE company_text USING fts5(body, tokenize = 'trigram case_sensitive 1', content = '');
CREATE VIRTUAL TABLE company_text_terms USING fts5vocab(company_text, 'row');
INSERT INTO company_text (rowid, body) SELECT company.id, CASE WHEN instr(company.companyname || company.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(company.companyname || char(1) || company.contents) || char(1, 1) FROM company WHERE 1;
CREATE TRIGGER company_text_insert AFTER INSERT ON company WHEN 1 BEGIN
  INSERT INTO company_text (rowid, body) VALUES (NEW.id, CASE WHEN instr(NEW.companyname || NEW.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.companyname || char(1) || NEW.contents) || char(1, 1));
END;
CREATE TRIGGER company_text_update AFTER UPDATE OF companyname, contents ON company BEGIN
  INSERT INTO company_text (company_text, rowid, body) SELECT 'delete', OLD.id, CASE WHEN instr(OLD.companyname || OLD.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.companyname || char(1) || OLD.contents) || char(1, 1) WHERE 1;
  INSERT INTO company_text (rowid, body) SELECT NEW.id, CASE WHEN instr(NEW.companyname || NEW.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.companyname || char(1) || NEW.contents) || char(1, 1) WHERE 1;
END;
CREATE TRIGGER company_text_delete AFTER DELETE ON company WHEN 1 BEGIN
  INSERT INTO company_text (company_text, rowid, body) VALUES ('delete', OLD.id, CASE WHEN instr(OLD.companyname || OLD.contents, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.companyname || char(1) || OLD.contents) || char(1, 1));
END;
CREATE VIRTUAL TABLE skill_text USING fts5(body, tokenize = 'trigram case_sensitive 1', content = '');
CREATE VIRTUAL TABLE skill_text_terms USING fts5vocab(skill_text, 'row');
INSERT INTO skill_text (rowid, body) SELECT resume_skill.id, CASE WHEN instr(resume_skill.skill_name || resume_skill.skill_desc, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(resume_skill.skill_name || char(1) || resume_skill.skill_desc) || char(1, 1) FROM resume_skill WHERE 1;
CREATE TRIGGER skill_text_insert AFTER INSERT ON resume_skill WHEN 1 BEGIN
  INSERT INTO skill_text (rowid, body) VALUES (NEW.id, CASE WHEN instr(NEW.skill_name || NEW.skill_desc, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.skill_name || char(1) || NEW.skill_desc) || char(1, 1));
END;
CREATE TRIGGER skill_text_update AFTER UPDATE OF skill_name, skill_desc ON resume_skill BEGIN
  INSERT INTO skill_text (skill_text, rowid, body) SELECT 'delete', OLD.id, CASE WHEN instr(OLD.skill_name || OLD.skill_desc, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.skill_name || char(1) || OLD.skill_desc) || char(1, 1) WHERE 1;
  INSERT INTO skill_text (rowid, body) SELECT NEW.id, CASE WHEN instr(NEW.skill_name || NEW.skill_desc, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(NEW.skill_name || char(1) || NEW.skill_desc) || char(1, 1) WHERE 1;
END;
CREATE TRIGGER skill_text_delete AFTER DELETE ON resume_skill WHEN 1 BEGIN
  INSERT INTO skill_text (skill_text, rowid, body) VALUES ('delete', OLD.id, CASE WHEN instr(OLD.skill_name || OLD.skill_desc, char(0)) > 0 THEN char(2, 2, 2) ELSE '' END ||
    lower(OLD.skill_name || char(1) || OLD.skill_desc) || char(1, 1));
END;
CREATE INDEX simple_job_recent ON simple_job(refreshtime DESC, id DESC);
CREATE INDEX simple_resume_recent ON simple_resume(refreshtime DESC, id DESC);
)SQL",
        // 9: sessions are removed once ended, and some time after they expire, a few at each login.
        R"SQL(
DELETE FROM session WHERE ended <> 0;
CREATE INDEX session_used ON session(last_used);
)SQL",
        // 10: no searched text holds a NUL (requests that would store one are refused): those an older
        // service stored lose theirs (without_nul(), the store's own function), and with it the mark that
        // had every search read them. The triggers index the rows anew.
        R"SQL(
UPDATE job SET jobs_name = without_nul(jobs_name), companyname = without_nul(companyname),
  category_cn = without_nul(category_cn), contents = without_nul(contents)
  WHERE instr(jobs_name || companyname || category_cn || contents, char(0)) > 0;
UPDATE resume SET fullname = without_nul(fullname), title = without_nul(title),
  intention_jobs = without_nul(intention_jobs), specialty = without_nul(specialty),
  residence = without_nul(residence)
  WHERE instr(fullname || title || intention_jobs || specialty || residence, char(0)) > 0;
UPDATE simple_job SET jobname = without_nul(jobname), comname = without_nul(comname),
  detailed = without_nul(detailed) WHERE instr(jobname || comname || detailed, char(0)) > 0;
UPDATE simple_resume SET uname = without_nul(uname), category = without_nul(category),
  detailed = without_nul(detailed) WHERE instr(uname || category || detailed, char(0)) > 0;
UPDATE company SET companyname = without_nul(companyname), contents = without_nul(contents)
  WHERE instr(companyname || contents, char(0)) > 0;
UPDATE resume_skill SET skill_name = without_nul(skill_name), skill_desc = without_nul(skill_desc)
  WHERE instr(skill_name || skill_desc, char(0)) > 0;
)SQL",
    };
    // Built at the first call and shared from then on; schemaVersion() and migrate() both take the
    // newest version from its length.
    return steps;
}

// The tables clear() empties, in this order. A table added by a later step must be added here too,
// or its rows outlive a clear(). The text indexes are not listed because the delete triggers of
// their source tables empty them. With company ahead of job, the job triggers find no company left
// and put nothing back into company_refresh, which is emptied near the end anyway.
const char* const kTables[] = {
    "member",          "session",       "code",         "binding",      "weibo_user",
    "personal",        "resume",        "resume_entry", "resume_skill", "shield",
    "company",         "job",           "application",  "job_favorite", "resume_download",
    "resume_favorite", "attention",     "interview",    "pms",          "subsite",
    "district",        "category",      "ad",           "news",         "jobfair",
    "simple_job",      "simple_resume", "hotword",      "feedback",     "setting",
    "company_refresh", "allowance"};

}  // namespace

// ---- Connection and Query

namespace {

// The connection the current thread's request runs on (none outside Store::read and Store::write).
thread_local Connection* tCurrent = nullptr;

// How many statements a connection keeps; searches put together from filters give many texts.
constexpr size_t kKeptStatements = 256;

// Makes a connection the thread's current one for a scope. The earlier value comes back at the
// end, also when an exception leaves the scope, so a transaction on one store may run inside one
// on another store.
class Current {
  public:
    // Set this before the first Query of a transaction: BEGIN itself is a Query and is only kept
    // for reuse when its connection is current.
    explicit Current(Connection& connection) : previous_(tCurrent) { tCurrent = &connection; }
    ~Current() { tCurrent = previous_; }

  private:
    // The connection that was current outside this scope, null at the outermost one; not owned.
    Connection* previous_;
};

// BEGIN, COMMIT and ROLLBACK as kept statements.
void run(Connection& connection, const char* sql) {
    // The Query lives for this line only, so its statement is back with the connection before the
    // body of the transaction starts.
    Query(connection.db, sql).exec();
}

// Rolls back what a failed body did; a transaction SQLite already ended needs nothing more.
void rollBack(Connection& connection) {
    // ROLLBACK fails when no transaction is open any more, as after some errors (a full disk, for
    // one) that make SQLite roll back by itself. That failure is swallowed so that the caller can
    // rethrow the error that mattered.
    try {
        run(connection, "ROLLBACK");
    } catch (const SQLite::Exception&) {
    }
}

}  // namespace

// A connection that finds the file locked tries again for up to 5 seconds before it reports the
// store busy. The Store constructor shortens this for the checkpointer.
Connection::Connection(const std::filesystem::path& file, int flags) : db(file.string(), flags) {
    db.setBusyTimeout(5000);
    // The store is read through a mapping of its file that every connection shares, and each keeps
    // enough pages that a grown store does not leave its cache on every request.
    db.exec("PRAGMA mmap_size=268435456");
    // A negative size counts KiB, not pages: 16384 KiB is 16 MiB for each connection. Unlike the
    // mapping this is memory of its own, so a pool of four readers may take 64 MiB.
    db.exec("PRAGMA cache_size=-16384");
}

// Hands out a statement for this exact text and gives up ownership of it. A kept one leaves the
// map while it is in use, so a second Query with the same text, nested in the first, compiles its
// own instead of disturbing the first one's rows.
std::unique_ptr<SQLite::Statement> Connection::take(const std::string& sql) {
    auto it = kept_.find(sql);
    // Compiling may throw SQLite::Exception for a bad text; nothing has been taken out of the map
    // by then.
    if (it == kept_.end()) return std::make_unique<SQLite::Statement>(db, sql);
    auto statement = std::move(it->second);
    kept_.erase(it);
    return statement;
}

// Takes back a statement that take() gave out and makes it as good as new for the next user. One
// that cannot be kept is destroyed on return.
void Connection::give(std::unique_ptr<SQLite::Statement> statement) {
    // Resetting a statement whose last step failed reports that old failure once more although the
    // reset works. The second try then tells whether the statement is really usable; only two
    // failures in a row drop it.
    if (statement->tryReset() != SQLITE_OK && statement->tryReset() != SQLITE_OK) return;
    // A reset leaves the bound values in place. Without this a later user that leaves a parameter
    // unbound would get the value of an earlier request instead of NULL.
    statement->clearBindings();
    // At 256 kept statements one goes before the next is added. It is whichever the container puts
    // first, not the one longest unused.
    if (kept_.size() >= kKeptStatements) kept_.erase(kept_.begin());
    // The text is copied out before the emplace below moves the statement away; it is the key
    // take() looks for.
    std::string sql = statement->getQuery();
    kept_.emplace(std::move(sql), std::move(statement));
}

// Prepares a statement for the given database. Inside Store::read or Store::write on that same
// database it comes from the connection's kept statements and returns there in the destructor.
// Anywhere else, or for another database, it is compiled for this one use.
Query::Query(SQLite::Database& db, const std::string& sql) {
    if (tCurrent && &tCurrent->db == &db) {
        // Two checks: the connection may have no watcher pointer, and the function it points to
        // may be empty, as it is when nobody watches. The watcher hears the text before the
        // statement is taken, so it also hears of one that then fails to compile.
        if (tCurrent->watcher && *tCurrent->watcher) (*tCurrent->watcher)(sql);
        connection_ = tCurrent;
        statement_ = connection_->take(sql);
    } else {
        // No connection is noted here, so the destructor simply lets the statement go.
        statement_ = std::make_unique<SQLite::Statement>(db, sql);
    }
}

// Gives the statement back to the connection it came from. Nothing may leave a destructor, least
// of all while another exception unwinds the body of a transaction, hence the catch.
Query::~Query() {
    if (!connection_) return;
    try {
        connection_->give(std::move(statement_));
    } catch (const std::exception&) {
        // A statement that cannot be reset is dropped, not kept.
    }
}

// The terms of a trigram index that begin with `prefix`, read from the index's vocabulary table.
// No value means there are more than `most` of them; an empty list means there are none, and
// callers must tell the two apart. Answers are kept with the connection until the index changes.
// The index name becomes part of the SQL text, so it must be one of the schema's text indexes.
std::optional<std::vector<std::string>> indexTerms(SQLite::Database& db, const std::string& index,
                                                   const std::string& prefix, size_t most) {
    // Only the thread's current connection has a place to keep answers. For any other database the
    // vocabulary is read afresh each time.
    Connection* connection = tCurrent && &tCurrent->db == &db ? tCurrent : nullptr;
    Connection::Terms* kept = nullptr;
    if (connection) {
        // The index's structure record changes with every change of the index.
        Query structure(db, "SELECT block FROM " + index + "_data WHERE id = 10");
        // The raw bytes of the record serve as a version and are only compared for equality. They
        // are read in the same transaction as the vocabulary below, so both show the same state of
        // the index.
        const std::string version =
            structure.executeStep() ? structure.getColumn(0).getString() : std::string();
        kept = &connection->terms[index];
        // A different record means the index was written since, on whatever connection, so all the
        // answers kept for it go at once. The first call for an index starts from an empty entry.
        if (kept->structure != version) {
            kept->structure = version;
            kept->byPrefix.clear();
        }
        // An answer without a value, meaning too many terms, is kept and returned like the others,
        // which spares counting up to the limit again.
        if (const auto found = kept->byPrefix.find(prefix); found != kept->byPrefix.end())
            return found->second;
    }
    // The upper bound is the prefix followed by U+10FFFF, the highest code point. Terms from the
    // prefix itself up to that bound are those that begin with it, and a range like this can be
    // looked up where a pattern would have to be tried on each term.
    Query vocabulary(
        db, "SELECT term FROM " + index + "_terms WHERE term >= ?1 AND term <= ?1 || char(1114111) LIMIT ?2");
    vocabulary.bind(1, prefix);
    // One more row than allowed is asked for, only to learn whether it exists. With `most` 3 the
    // limit is 4: three rows give a list of three, and a fourth row gives no value.
    vocabulary.bind(2, static_cast<int64_t>(most) + 1);
    // Starts as an empty list, not as no value, so a prefix without terms gives an empty list.
    std::optional<std::vector<std::string>> terms(std::in_place);
    while (vocabulary.executeStep()) {
        if (terms->size() == most) {
            terms.reset();
            break;
        }
        terms->push_back(vocabulary.getColumn(0).getString());
    }
    if (kept) {
        // At 256 prefixes the whole set is dropped and starts again, which bounds the memory
        // without keeping track of what was used last.
        if (kept->byPrefix.size() >= 256) kept->byPrefix.clear();
        kept->byPrefix[prefix] = terms;
    }
    return terms;
}

// ---- Store

void FairMutex::lock() {
    // Gives out the lock in the order of asking. Each caller draws a ticket and waits until it is
    // served: while ticket 5 holds the lock and 6 waits, a newcomer draws 7 and gets in after two
    // unlocks. The inner mutex guards just the two numbers and is free while the lock itself is
    // held. A thread that locks twice waits for its own ticket and never wakes.
    std::unique_lock lock(mutex_);
    const uint64_t ticket = next_++;
    turn_.wait(lock, [&] { return serving_ == ticket; });
}

// Only the holder may call this: each call lets in the next ticket, whoever makes it.
void FairMutex::unlock() {
    {
        std::lock_guard lock(mutex_);
        ++serving_;
    }
    // All waiters share one condition variable, and waking a single one could pick a ticket that
    // is not next, which would go back to sleep and leave the right one sleeping. So all wake and
    // compare.
    turn_.notify_all();
}

namespace {

// SQLite keeps memory statistics under one process-wide lock unless told not to before it starts;
// reads on several connections would wait for each other there (each string a statement makes takes
// that lock). So it is told as the program starts, before any connection of the service (the outside
// providers' store opens before this one) or of anything else.
bool noMemoryStatistics() {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);  // refused (and harmless) once SQLite has started
    return true;
}

// Nothing reads this value. The constant exists so that its initialiser makes the call.
[[maybe_unused]] const bool kConfiguredAtStart = noMemoryStatistics();

// without_nul(text): the text without its NUL characters (replace() takes a pattern of one NUL for an
// empty one and leaves the text as it is).
void withoutNul(sqlite3_context* context, int, sqlite3_value** values) {
    // NULL stays NULL, as with SQLite's own text functions, instead of turning into an empty text.
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    // The text is asked for before its length: the first call may convert the value to UTF-8, and
    // the length must be that of the converted form. The length counts NULs inside the text, where
    // strlen() would stop at the first.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const int bytes = sqlite3_value_bytes(values[0]);
    std::string kept;
    kept.reserve(static_cast<size_t>(bytes));
    // Going byte by byte is enough, since a zero byte in UTF-8 is only ever the NUL character. The
    // three bytes 'a', NUL, 'b' become "ab".
    for (int i = 0; i < bytes; ++i) {
        if (text[i] != '\0') kept += text[i];
    }
    // SQLITE_TRANSIENT makes SQLite copy the text before the call returns, because `kept` is gone
    // right after.
    sqlite3_result_text(context, kept.data(), static_cast<int>(kept.size()), SQLITE_TRANSIENT);
}

}  // namespace

// Opens the store in an order that matters. The writer creates the file and brings the schema up
// to date; only then do the checkpointer and the read-only connections open it, since a read-only
// one cannot create it. The background thread starts last, when all it uses is there. An exception
// on the way leaves no store.
Store::Store(const std::filesystem::path& file, int readers)
    : write_(std::make_unique<Connection>(
          file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_FULLMUTEX)) {
    auto& db = write_->db;
    // With a write-ahead log, reads go on from their own snapshot while a write is under way. The
    // mode is recorded in the file, so the connections opened below find it set.
    db.exec("PRAGMA journal_mode=WAL");
    // In this mode the log is synced at checkpoints rather than at each commit. A power cut can
    // lose the latest commits but does not damage the file.
    db.exec("PRAGMA synchronous=NORMAL");
    db.exec("PRAGMA foreign_keys=ON");
    // Must come before migrate(), whose step 10 calls the function. Only the writer knows it, so a
    // query on a reader cannot use it.
    db.createFunction("without_nul", 1, true, nullptr, withoutNul);
    migrate();
    // SQLite's own checkpoints, which would run inside some request's commit, are turned off on
    // the writer. SQLite implements them through the same hook that is set below, so this has to
    // come first: run later, it would take `committed` away again.
    db.exec("PRAGMA wal_autocheckpoint=0");
    // Opened without SQLite's own locking because one thread at a time uses it: the maintenance
    // code holds maintainMutex_ whenever it touches this connection.
    checkpointer_ = std::make_unique<Connection>(file, SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
    // Reads that hold up emptying the log are waited for this long (writers wait as long).
    checkpointer_->db.setBusyTimeout(500);
    // SQLite names the log after the store file with "-wal" added; emptyWal() looks at this file
    // for its size.
    walFile_ = file.string() + "-wal";
    limitWal();
    // committed() turns pages into bytes with this, so it is read before the hook is set.
    pageSize_ = db.execAndGet("PRAGMA page_size").getInt64();
    sqlite3_wal_hook(db.getHandle(), &Store::committed, this);
    // Zero or a negative number of readers still makes one; without any, read() would wait for
    // ever.
    for (int i = 0; i < std::max(1, readers); ++i) {
        // readers_ owns the connections for the life of the store, and free_ only points at those
        // not in use. SQLite's locking is off here as well, since the pool lends a connection to
        // one thread at a time.
        readers_.push_back(std::make_unique<Connection>(file, SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX));
        free_.push_back(readers_.back().get());
        // The connection gets the address of the store's watcher, not a copy, so a watcher set
        // later reaches all of them.
        readers_.back()->watcher = &watcher_;
    }
    write_->watcher = &watcher_;
    // A fresh key for each run. The digests made with it live in memory only, so none has to be
    // understood after a restart.
    randombytes_buf(searchKey_.data(), searchKey_.size());
    // Runs maintain() about once a second until the store closes. closing_ is read under
    // countsMutex_, and the lock is let go during the round because maintain() takes the same
    // mutex itself. Waking early for no reason only brings a round forward.
    counter_ = std::thread([this] {
        std::unique_lock lock(countsMutex_);
        while (!closing_) {
            countsWake_.wait_for(lock, std::chrono::seconds(1));
            if (closing_) break;
            lock.unlock();
            maintain();
            lock.lock();
        }
    });
}

// One round of upkeep. The counts and the merged indexes are written first and the log is emptied
// last, so that what the round itself wrote is copied with the rest. A step that fails leaves the
// others to run and is tried again in a later round.
void Store::maintain() {
    std::lock_guard maintaining(maintainMutex_);
    bool counts = false;
    {
        std::lock_guard lock(countsMutex_);
        // A look under the small lock first: a round with nothing counted does not queue for the
        // store lock behind the writes of requests.
        counts = !views_.empty() || !searches_.empty();
    }
    try {
        if (counts) flushCounts();
    } catch (const std::exception&) {
        // Kept for the next try (writeCounts() puts them back).
    }
    try {
        mergeTextIndexes();
    } catch (const std::exception&) {
        // Merged in a later round.
    }
    // The log starts over only when no read uses it at a write's start, which a steady load never
    // leaves: then, and when no request has come since the last round, it is copied whole and cut to
    // nothing.
    const uint64_t activity = activity_.load();
    // Quiet means that no read or write began since the last round and none is running now. With
    // activity 42 at both rounds and busy_ 0 it is quiet; a long read begun before the last round
    // leaves 42 unchanged but keeps busy_ at 1. The round's own writes make no Busy and so do not
    // count.
    const bool quiet = activity == lastActivity_ && busy_.load() == 0;
    lastActivity_ = activity;
    emptyWal(quiet);
}

// Copies the log into the store file in two passes: first what can be copied without making anyone
// wait, then, if needed, the remainder together with cutting the file to nothing. The caller holds
// maintainMutex_ but not mutex_, which is taken here. Failures are ignored, as the log stays valid
// and simply grows until a later try.
void Store::emptyWal(bool quiet) {
    try {
        // Whatever readers still use stays in the log until the next time.
        checkpointer_->db.exec("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const std::exception&) {
    }
    // Writers wait meanwhile, under the store lock; readers that began before it are waited for a short
    // while (those that begin after it read the store file alone).
    std::error_code error;
    const auto size = std::filesystem::file_size(walFile_, error);
    // No log file, or an empty one, needs nothing. With a limit of 1000 bytes a log of 800 is cut
    // in a quiet round and left alone otherwise, while one of 1200 is cut either way.
    if (error || size == 0 || (!quiet && static_cast<int64_t>(size) <= walLimit_)) return;
    try {
        // The first pass has copied most pages already, so writers are kept out only for what is
        // left.
        std::lock_guard writing(mutex_);
        checkpointer_->db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const std::exception&) {
    }
}

// SQLite calls this on the writer after each commit, with the number of pages now in the log. It
// runs inside the commit, while the writing code still holds mutex_, so it only notes that the log
// is too long and leaves the emptying to cutWalIfOver().
int Store::committed(void* store, sqlite3*, const char*, int frames) {
    auto& self = *static_cast<Store*>(store);
    self.commits_.fetch_add(1, std::memory_order_acq_rel);
    // With pages of 4096 bytes, 1000 pages count as 4096000 bytes. The limit is loaded atomically
    // because other threads read it too.
    if (static_cast<int64_t>(frames) * self.pageSize_ > self.walLimit_.load()) self.walOver_ = true;
    // Any other code would make the COMMIT report an error although its changes are already in.
    return SQLITE_OK;
}

// Empties the log if a commit marked it as too long. The exchange lets only one of several writers
// do it, and since the mark is cleared before the work, a commit made meanwhile can set it again.
// The caller must not hold mutex_, because maintainMutex_ comes before it in the order of the
// locks.
void Store::cutWalIfOver() {
    if (!walOver_.exchange(false)) return;
    std::lock_guard maintaining(maintainMutex_);
    emptyWal(false);
}

namespace {

// The trigram indexes of the schema.
const char* const kTextIndexes[] = {"job_text",           "resume_text",  "simple_job_text",
                                    "simple_resume_text", "company_text", "skill_text"};

// The number of segments an index's structure record counts (after a 4-byte cookie: the levels,
// then the segments, as SQLite's varints, seven bits a byte, the highest first); 2 when it does not
// read so (then merging is asked, which does nothing to a single segment).
uint64_t segmentsOf(const std::string& structure) {
    // Starts after the cookie. For the bytes 00 00 00 07 01 03 the first number is 1 level and the
    // second 3 segments, so the result is 3.
    size_t at = 4;
    uint64_t values[2] = {0, 0};
    for (uint64_t& value : values) {
        for (int bytes = 0;; ++bytes) {
            // Checked before each byte, so a record cut short is never read past its end. Numbers
            // longer than eight bytes are given up too, because a ninth byte would not follow the
            // seven-bit rule.
            if (at >= structure.size() || bytes == 8) return 2;
            const auto byte = static_cast<unsigned char>(structure[at++]);
            // Each byte moves the earlier bits up by seven: 0x81 0x02 gives (1 << 7) | 2 = 130. A
            // byte with its top bit clear ends the number.
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) break;
        }
    }
    // The count of levels was read only to get past it.
    return values[1];
}

}  // namespace

void Store::mergeTextIndexes() {
    // Each write of an index adds a segment of its own, which a search then reads too; the index
    // merges them only now and then. So whenever an index holds more than one, a round merges up to
    // 256 pages of them, until it holds one (on a connection of its own: no request's statements are
    // compiled for it).
    std::lock_guard writing(mutex_);
    // The indexes are taken one after the other under a single hold of the store lock. An error
    // ends the round for the rest, and maintain() comes back to them.
    for (const char* index : kTextIndexes) {
        SQLite::Statement structure(checkpointer_->db,
                                    std::string("SELECT block FROM ") + index + "_data WHERE id = 10");
        // An index without the record, or with one segment at most, has nothing to merge and costs
        // just this one lookup.
        if (!structure.executeStep() || segmentsOf(structure.getColumn(0).getString()) <= 1) continue;
        // Ends the read of the index's data table, so that the merge does not rewrite the table
        // under an open statement of its own connection.
        structure.reset();
        // An insert into the column named like the table is a command to FTS5 and adds no row. The
        // minus sign lets it merge segments of different levels, which it would otherwise keep
        // apart; the number bounds the pages written for each index in a round.
        checkpointer_->db.exec(std::string("INSERT INTO ") + index + "(" + index +
                               ", rank) VALUES ('merge', -256)");
    }
}

// Both locks are needed because limitWal() uses both connections: the checkpointer belongs to
// whoever holds maintainMutex_, the writer to whoever holds mutex_. They are taken in the same
// order as in maintain(). The new limit counts from the next commit or round on.
void Store::setWalLimit(int64_t bytes) {
    std::lock_guard maintaining(maintainMutex_);
    std::lock_guard writing(mutex_);
    walLimit_ = bytes;
    limitWal();
}

void Store::limitWal() {
    // A log that starts over is cut back to the limit, not kept at its largest.
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(walLimit_);
    // The setting belongs to a connection and not to the file, so both connections that write to
    // the log get it.
    write_->db.exec(limit);
    checkpointer_->db.exec(limit);
}

// Stops the background thread first, then writes the counts it had not got to. All requests must
// have ended by then, since the connections go next.
Store::~Store() {
    {
        std::lock_guard lock(countsMutex_);
        // Set under the mutex the thread holds while it checks, so the thread either sees it
        // before it waits or is woken by the notify; the close is never missed for a full wait.
        closing_ = true;
    }
    countsWake_.notify_all();
    // A round under way is finished first. From here on this thread alone uses the store.
    counter_.join();
    try {
        flushCounts();
    } catch (const std::exception&) {
        // A store that cannot be written at closing keeps what it had.
    }
}

// The version a store has once it is open: 10 with the steps above.
int Store::schemaVersion() {
    return static_cast<int>(migrations().size());
}

// Runs the steps a store has not had yet. A new file starts at version 0 and gets them all; one at
// version 7 gets steps[7], steps[8] and steps[9] and ends at 10. A store with a higher version
// than this list knows is left as it is.
void Store::migrate() {
    std::lock_guard lock(mutex_);
    auto& db = write_->db;
    int version = db.execAndGet("PRAGMA user_version").getInt();
    const auto& steps = migrations();
    while (version < static_cast<int>(steps.size())) {
        // Each step has a transaction of its own that also covers the version number, so a crash
        // or an error leaves the store between two steps, never within one. Without the commit
        // below, leaving the scope rolls the step back.
        SQLite::Transaction transaction(db);
        db.exec(steps[version]);
        ++version;
        db.exec("PRAGMA user_version=" + std::to_string(version));
        transaction.commit();
    }
}

// Marks a read or write as under way for as long as it lives. activity_ only grows and shows that
// something happened between two rounds, busy_ shows what is running now; maintain() needs both to
// call the store quiet.
Store::Busy::Busy(Store& store) : store_(store) {
    ++store_.activity_;
    ++store_.busy_;
}

Store::Busy::~Busy() {
    --store_.busy_;
}

// Runs `body` in a transaction on the writer: all of it is stored, or none of it when it throws.
// `settle`, if given, then runs in a transaction of its own whether `body` succeeded or not, so
// what it stores survives a failed body. `body` must not call write() again on this store, since
// SQLite has no transaction within a transaction.
void Store::write(const std::function<void(SQLite::Database&)>& body,
                  const std::function<void(SQLite::Database&)>& settle) {
    // A write that took the log past its limit empties it before it returns, once the lock is free: the
    // log passes its limit by what is written while it is copied, not by what a second's writes add.
    struct CutAfter {
        Store& store;
        // This object is declared first and therefore destroyed last, when the lock further down
        // has been released. Emptying the log takes that lock itself.
        ~CutAfter() { store.cutWalIfOver(); }
    } cutAfter{*this};
    // Made before the lock is asked for, so a write still waiting its turn already keeps the store
    // from counting as quiet.
    const Busy busy(*this);
    std::lock_guard lock(mutex_);
    Current current(*write_);
    auto transaction = [this](const std::function<void(SQLite::Database&)>& what) {
        // A plain BEGIN locks nothing yet; SQLite takes its write lock at the first statement that
        // changes something.
        run(*write_, "BEGIN");
        try {
            what(write_->db);
        } catch (...) {
            // The queries local to the body are destroyed by the time this runs, so their
            // statements are reset before the rollback.
            rollBack(*write_);
            throw;
        }
        run(*write_, "COMMIT");
    };
    try {
        transaction(body);
    } catch (...) {
        // The failed body is rolled back already. The error of the body goes on to the caller
        // unless `settle` throws too, in which case its error takes that place.
        if (settle) transaction(settle);
        throw;
    }
    if (settle) transaction(settle);
}

// Runs `body` on a pooled read-only connection, in one transaction, so that all its queries see
// the same state of the store whatever is written meanwhile. When no connection is free the thread
// waits in the line of its `client`; giveBack() serves the lines in turn, so a client with many
// reads cannot keep out one with few.
void Store::read(const std::function<void(SQLite::Database&)>& body, const std::string& client) {
    const Busy busy(*this);
    Connection* connection = nullptr;
    {
        std::unique_lock lock(poolMutex_);
        // A free connection is not enough: while others wait, a newcomer joins the lines instead
        // of overtaking them.
        if (!free_.empty() && turns_.empty()) {
            connection = free_.back();
            free_.pop_back();
        } else {
            // Lives on this thread's stack while others hold its address. That works because the
            // thread does not leave the wait before giveBack() has taken the entry out of the line
            // and filled it in.
            Reader reader;
            auto& line = waiting_[client];
            // A client enters turns_ with its first waiting read only. So it stands there exactly
            // once for as long as its line is not empty, which giveBack() relies on.
            if (line.empty()) turns_.push_back(client);
            line.push_back(&reader);
            reader.ready.wait(lock, [&] { return reader.given != nullptr; });
            connection = reader.given;
        }
    }
    // Returns the connection however the read ends. It is declared before Current and so destroyed
    // after it: the thread lets go of the connection before another may get it.
    struct Back {
        Store& store;
        Connection* connection;
        ~Back() {
            std::lock_guard lock(store.poolMutex_);
            store.giveBack(connection);
        }
    } back{*this, connection};
    Current current(*connection);
    // The snapshot is fixed by the first query after this, not by the BEGIN itself.
    run(*connection, "BEGIN");
    try {
        body(connection->db);
    } catch (...) {
        rollBack(*connection);
        throw;
    }
    run(*connection, "COMMIT");
}

// Passes a connection on to a waiting read, or back to the pool when none waits. The caller holds
// poolMutex_. With three reads of client A and one of B waiting, A being first, the order is A, B,
// A, A.
void Store::giveBack(Connection* connection) {
    if (turns_.empty()) {
        free_.push_back(connection);
        // Only betweenRequests() waits on this; reads have a condition of their own in their
        // Reader.
        poolFree_.notify_all();
        return;
    }
    // The client whose turn it is takes its oldest read, and waits again behind the others.
    std::string client = std::move(turns_.front());
    turns_.pop_front();
    // Always found, since a client stands in turns_ only while it has a line.
    const auto line = waiting_.find(client);
    Reader* reader = line->second.front();
    line->second.pop_front();
    if (line->second.empty()) {
        // The empty line is removed as well, so waiting_ holds no more entries than there are
        // clients waiting.
        waiting_.erase(line);
    } else {
        turns_.push_back(std::move(client));
    }
    reader->given = connection;
    // Done while poolMutex_ is held: the woken thread cannot go on and destroy its Reader until
    // the lock is released.
    reader->ready.notify_one();
}

// The reads waiting for a connection at this moment, over all clients; those already running are
// not counted.
size_t Store::waitingReads() {
    std::lock_guard lock(poolMutex_);
    size_t count = 0;
    for (const auto& [client, line] : waiting_) count += line.size();
    return count;
}

// Runs `change` while no request uses a connection: the store lock keeps writes out, and having
// all readers back in free_ means no read is running. Both locks are held during `change`, which
// therefore must not read or write through the store. Calling this from inside a read would wait
// for ever for that read's own connection.
void Store::betweenRequests(const std::function<void()>& change) {
    std::lock_guard writing(mutex_);
    std::unique_lock pool(poolMutex_);
    // Reads waiting take the connections given back first: look again now and then.
    while (free_.size() < readers_.size()) poolFree_.wait_for(pool, std::chrono::milliseconds(5));
    change();
}

// Reports the text of each kept-statement Query from now on; an empty function ends it. Reads run
// side by side, so the watcher may be called by several threads at once and must stand that.
void Store::watchStatements(std::function<void(const std::string&)> watcher) {
    betweenRequests([&] { watcher_ = std::move(watcher); });
}

// Adds to `steps` about once for each instruction SQLite's virtual machine runs on the readers, a
// measure of work that does not depend on the speed of the machine. The counter must stay alive
// until a call with null takes the handlers off again; the writer is not counted.
void Store::countReadSteps(std::atomic<int64_t>* steps) {
    betweenRequests([&] {
        for (const auto& reader : readers_) {
            // The plus turns the lambda into a plain function pointer, which the choice against
            // nullptr and SQLite's C interface need.
            sqlite3_progress_handler(
                reader->db.getHandle(), steps ? 1 : 0,
                steps ? +[](void* counter) {
                    ++*static_cast<std::atomic<int64_t>*>(counter);
                    // Anything but 0 would interrupt the running query.
                    return 0;
                }
                      : nullptr,
                steps);
        }
    });
}

namespace {

// What SQLite asks leave for while it compiles a statement, as words.
int heardCompile(void* watcher, int action, const char* first, const char* second, const char*, const char*) {
    // Reads and updates come with a table and a column, inserts and deletes with a table only, and
    // a plain select with no name at all. Actions not named here are reported as "other".
    const char* what = action == SQLITE_READ          ? "read"
                       : action == SQLITE_UPDATE      ? "update"
                       : action == SQLITE_INSERT      ? "insert"
                       : action == SQLITE_DELETE      ? "delete"
                       : action == SQLITE_SELECT      ? "select"
                       : action == SQLITE_TRANSACTION ? "transaction"
                       : action == SQLITE_FUNCTION    ? "function"
                                                      : "other";
    // Reading the column id of job is heard as "read job.id", a BEGIN as "transaction BEGIN". A
    // function's name comes in the second place and is left out, so any function is heard as just
    // "function".
    std::string heard = what;
    if (first) heard += std::string(" ") + first;
    if (second && action != SQLITE_FUNCTION) heard += std::string(".") + second;
    (*static_cast<std::function<void(const std::string&)>*>(watcher))(heard);
    // Permits the action: this only listens and never changes what a statement may do.
    return SQLITE_OK;
}

}  // namespace

// Reports what the writer and the readers compile; the checkpointer is left out, so upkeep is not
// heard. SQLite gets the address of compileWatcher_, which is why the function is stored before it
// is registered. An empty function takes the hook off. As with the other watcher, several readers
// may call it at once.
void Store::watchCompiles(std::function<void(const std::string&)> watcher) {
    betweenRequests([&] {
        compileWatcher_ = std::move(watcher);
        std::vector<Connection*> connections = {write_.get()};
        for (const auto& reader : readers_) connections.push_back(reader.get());
        for (Connection* connection : connections) {
            sqlite3_set_authorizer(connection->db.getHandle(), compileWatcher_ ? heardCompile : nullptr,
                                   compileWatcher_ ? &compileWatcher_ : nullptr);
        }
    });
}

// Counts one view in memory and returns how many the stored number does not show yet: with 3
// waiting and 5 just being written it gives 4 + 5 = 9. `table` becomes part of an UPDATE in
// writeCounts(), so it must name a table with the columns id and click.
int64_t Store::countView(const char* table, int64_t id) {
    std::pair<std::string, int64_t> row{table, id};
    std::lock_guard lock(countsMutex_);
    const int64_t pending = ++views_[row];
    const auto writing = writingViews_.find(row);
    return pending + (writing == writingViews_.end() ? 0 : writing->second);
}

namespace {

// The filter of the day's (client, word) pairs: 2^25 bits (4 MiB), each pair setting 7 of them.
constexpr size_t kPairBits = size_t(1) << 25;
// A pair counts as new if at least one of its bits was still clear. Bits shared with other pairs
// can make a new pair look old, so the filter may miss a search but never counts a pair twice in a
// day.
constexpr int kPairProbes = 7;
// Two tables of 2^20 counters of the words each client counted (2 MiB).
constexpr size_t kClientCounters = size_t(1) << 20;

}  // namespace

// Counts a searched word once a day for each client, and for at most about kWordsPerClient words a
// day from one client, so that nobody can push a word up by repeating it. Memory is fixed however
// many clients and words come. Both structures may only err towards counting less.
void Store::countSearch(const std::string& word, std::string_view client, int64_t day) {
    if (client.empty()) {  // not over the network (the service's own callers): each search counts
        std::lock_guard lock(countsMutex_);
        ++searches_[word];
        return;
    }
    // Pairs and clients are known by keyed digests: no one can choose ones that collide.
    std::string pair(client);
    // The separator keeps pairs apart that would run together: client "ab" with word "c" and
    // client "a" with word "bc".
    pair += '\n';
    pair += word;
    // Sixteen bytes of digest, used as two numbers from which the seven bit positions are derived.
    uint64_t pairDigest[2] = {};
    crypto_generichash(reinterpret_cast<unsigned char*>(pairDigest), sizeof pairDigest,
                       reinterpret_cast<const unsigned char*>(pair.data()), pair.size(), searchKey_.data(),
                       searchKey_.size());
    uint64_t clientDigest = 0;
    crypto_shorthash(reinterpret_cast<unsigned char*>(&clientDigest),
                     reinterpret_cast<const unsigned char*>(client.data()), client.size(), searchKey_.data());
    // Taken only now, so the hashing above does not hold up other threads that count.
    std::lock_guard lock(countsMutex_);
    // A new day starts from empty tables. So does the first search after the start or after
    // clear(), which leaves the filter without any slots.
    if (day != searchDay_ || searchedPairs_.empty()) {
        searchDay_ = day;
        // 2^25 bits in words of 64 make 524288 slots.
        searchedPairs_.assign(kPairBits / 64, 0);
        clientWords_.assign(2 * kClientCounters, 0);
    }
    // Two counters for one client, chosen by different bits of its digest, the second in the upper
    // half of the vector. Other clients sharing a counter can only raise it, so the smaller of the
    // two is the closer estimate.
    uint8_t& first = clientWords_[clientDigest % kClientCounters];
    uint8_t& second = clientWords_[kClientCounters + (clientDigest >> 32) % kClientCounters];
    // A client at its limit leaves before the filter is touched, so its further words use up no
    // bits.
    if (std::min(first, second) >= kWordsPerClient) return;
    bool seen = true;
    for (int probe = 0; probe < kPairProbes; ++probe) {
        // The second number is made odd, and an odd step never meets the same bit twice within
        // seven probes of a table whose size is a power of two. With 10 and 4 the step is 5 and
        // the bits are 10, 15, 20 and so on to 40. A sum past 64 bits wraps without harm, as 2^25
        // divides 2^64.
        const uint64_t bit = (pairDigest[0] + static_cast<uint64_t>(probe) * (pairDigest[1] | 1)) % kPairBits;
        uint64_t& slot = searchedPairs_[bit / 64];
        const uint64_t mask = uint64_t(1) << (bit % 64);
        // The old bit is read before it is set on the next line. All seven bits are set even when
        // an early one was clear, or the pair would look new again next time.
        seen = seen && (slot & mask) != 0;
        slot |= mask;
    }
    if (seen) return;
    // A byte at 255 stays there; going on would wrap it to 0 and give the client a fresh
    // allowance.
    if (first < 255) ++first;
    if (second < 255) ++second;
    ++searches_[word];
}

// For callers that do not hold the store lock yet; writeCounts() expects it to be held.
void Store::flushCounts() {
    std::lock_guard lock(mutex_);
    writeCounts();
}

// Moves the gathered counts into the store in one transaction on the writer. They are swapped out
// under countsMutex_, which is then released, so counting goes on while the store is written. If
// the transaction fails they are put back and the error goes to the caller.
void Store::writeCounts() {
    std::map<std::pair<std::string, int64_t>, int64_t> views;
    std::map<std::string, int64_t> searches;
    {
        std::lock_guard lock(countsMutex_);
        views.swap(views_);
        searches.swap(searches_);
        // A copy that countView() adds to its answer, so the numbers shown do not drop while the
        // views are neither in views_ nor committed.
        writingViews_ = views;
    }
    // Until they are committed (or put back), replies still see the views being written.
    struct Written {
        Store& store;
        // Runs on each way out, the early return below included.
        ~Written() {
            std::lock_guard lock(store.countsMutex_);
            store.writingViews_.clear();
        }
    } written{*this};
    if (views.empty() && searches.empty()) return;
    Current current(*write_);
    run(*write_, "BEGIN");
    try {
        // Adds the views to the number stored, so a row's total does not depend on how they were
        // split over rounds. A row deleted since matches nothing, which is no error.
        for (const auto& [row, times] : views) {
            // Views of a deleted job are not counted, as when it was shown.
            Query update(write_->db, "UPDATE " + row.first + " SET click = click + ? WHERE id = ?" +
                                         (row.first == "job" ? " AND deleted = 0" : ""));
            update.bind(1, times);
            update.bind(2, row.second);
            update.exec();
        }
        for (const auto& [word, times] : searches) {
            // A word stored with 5 that was searched 3 more times becomes 8; a new word starts
            // with its count. This rests on w_word being unique.
            Query upsert(write_->db,
                         "INSERT INTO hotword (w_word, w_hot) VALUES (?, ?) "
                         "ON CONFLICT(w_word) DO UPDATE SET w_hot = w_hot + excluded.w_hot");
            upsert.bind(1, word);
            upsert.bind(2, times);
            upsert.exec();
        }
        // Only new searches can add rows, so a round with views alone skips this.
        if (!searches.empty()) {
            // Any number of distinct words may be searched: the least searched go, the oldest first.
            Query trim(write_->db,
                       "DELETE FROM hotword WHERE w_id IN (SELECT w_id FROM hotword ORDER BY w_hot DESC, "
                       "w_id DESC LIMIT -1 OFFSET ?)");
            // The offset skips the rows that stay and LIMIT -1 takes all those after them. If 2
            // were to stay, words with 9, 5 and 1 searches would lose the last one; between equal
            // counts the higher w_id stays.
            trim.bind(1, kHotWordRows);
            trim.exec();
        }
        run(*write_, "COMMIT");
    } catch (...) {
        rollBack(*write_);
        // Clearing the copy and putting the counts back happen under one lock, so countView()
        // never sees the same views in both places.
        std::lock_guard lock(countsMutex_);
        writingViews_.clear();
        // Added rather than assigned, because new views and searches may have come in since the
        // swap.
        for (const auto& [row, times] : views) views_[row] += times;
        for (const auto& [word, times] : searches) searches_[word] += times;
        throw;
    }
}

// True when there is neither a member nor a category; other tables are not looked at. The query
// has no FROM of its own and so gives one row in any case, which is why the step is not checked.
bool Store::empty() {
    std::lock_guard lock(mutex_);
    SQLite::Statement members(db(), "SELECT (SELECT COUNT(*) FROM member) + (SELECT COUNT(*) FROM category)");
    members.executeStep();
    return members.getColumn(0).getInt64() == 0;
}

// Empties all tables in one transaction, so a read sees either the old data or none. The schema
// and its version stay.
void Store::clear() {
    {
        // Waiting counts belong to rows about to go and would otherwise be written into the
        // emptied store. This lock is released before the store lock is taken, because
        // flushCounts() takes the two in the other order.
        std::lock_guard lock(countsMutex_);
        views_.clear();
        searches_.clear();
        searchedPairs_.clear();
        clientWords_.clear();
    }
    std::lock_guard lock(mutex_);
    SQLite::Transaction transaction(db());
    // The delete triggers fire row by row here, and this is how the text indexes are emptied along
    // with their tables.
    for (const char* table : kTables) db().exec(std::string("DELETE FROM ") + table);
    transaction.commit();
}

}  // namespace service
