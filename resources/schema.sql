-- Tables of an account set. Text columns compare without regard to letter
-- case; days are 'yyyy-mm-dd' text, amounts REAL.

CREATE TABLE Aid (
  tablename TEXT COLLATE NOCASE NOT NULL,
  maxid INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE user1 (
  id INTEGER,
  username1 TEXT COLLATE NOCASE,
  password1 TEXT
);

CREATE TABLE user_power (
  username1 TEXT COLLATE NOCASE,
  power TEXT COLLATE NOCASE
);

CREATE TABLE menu_bak (
  m_name TEXT COLLATE NOCASE,
  m_caption TEXT COLLATE NOCASE,
  rank TEXT COLLATE NOCASE,
  is_dis TEXT COLLATE NOCASE,
  showorder INTEGER
);

CREATE TABLE menu_mdiform1 (
  menu_name TEXT COLLATE NOCASE,
  menu_caption TEXT COLLATE NOCASE
);

CREATE TABLE System_log (
  ipaddress TEXT COLLATE NOCASE,
  username TEXT COLLATE NOCASE,
  module_name TEXT COLLATE NOCASE,
  operation TEXT COLLATE NOCASE,
  computer_name TEXT COLLATE NOCASE
);

CREATE TABLE qcjz_base (
  sub_id INTEGER,
  project_name TEXT COLLATE NOCASE,
  project TEXT COLLATE NOCASE,
  tag TEXT,
  order1 INTEGER,
  blnqcjz INTEGER
);

CREATE TABLE project_IDtable (
  sub_id INTEGER,
  parentid INTEGER,
  project_name TEXT COLLATE NOCASE,
  tag TEXT COLLATE NOCASE,
  order1 INTEGER,
  userid INTEGER,
  glyh TEXT COLLATE NOCASE,
  day_havemsg TEXT COLLATE NOCASE,
  month_havemsg TEXT COLLATE NOCASE,
  father_project TEXT COLLATE NOCASE,
  sub_project TEXT COLLATE NOCASE,
  day_max REAL,
  day_min REAL,
  day_max_msg TEXT COLLATE NOCASE,
  day_min_msg TEXT COLLATE NOCASE,
  month_max REAL,
  month_min REAL,
  month_max_msg TEXT COLLATE NOCASE,
  month_min_msg TEXT COLLATE NOCASE
);
CREATE INDEX project_IDtable_user ON project_IDtable(userid, parentid);
CREATE INDEX project_IDtable_id ON project_IDtable(sub_id);

CREATE TABLE myyh (
  id INTEGER,
  mc TEXT COLLATE NOCASE,
  zh TEXT COLLATE NOCASE,
  bz TEXT COLLATE NOCASE,
  userid INTEGER
);

CREATE TABLE qcjz (
  id INTEGER,
  project TEXT COLLATE NOCASE,
  qcje REAL NOT NULL DEFAULT 0,
  jcje REAL NOT NULL DEFAULT 0,
  bz TEXT COLLATE NOCASE,
  userid INTEGER
);
CREATE INDEX qcjz_user ON qcjz(userid, id);

CREATE TABLE inandout (
  num INTEGER,
  cw_date TEXT,
  inorout TEXT COLLATE NOCASE,
  parentid INTEGER,
  subid INTEGER,
  je REAL,
  bz TEXT COLLATE NOCASE,
  userid INTEGER,
  glyh TEXT COLLATE NOCASE,
  glyh_dir TEXT,
  systembz TEXT COLLATE NOCASE,
  ifvisible INTEGER,
  ifcomputer INTEGER,
  glJLID INTEGER,
  father_project TEXT COLLATE NOCASE,
  sub_project TEXT COLLATE NOCASE
);
CREATE INDEX inandout_num ON inandout(num);
CREATE INDEX inandout_user_date ON inandout(userid, cw_date);
CREATE INDEX inandout_link ON inandout(glJLID);

CREATE TABLE usernote (
  userid INTEGER,
  dt TEXT,
  bz TEXT COLLATE NOCASE
);

CREATE TABLE inandout_excel (
  cw_date TEXT COLLATE NOCASE,
  inorout TEXT COLLATE NOCASE,
  father_project TEXT COLLATE NOCASE,
  sub_project TEXT COLLATE NOCASE,
  je TEXT COLLATE NOCASE,
  bz TEXT COLLATE NOCASE,
  glyh TEXT COLLATE NOCASE,
  glyh_dir TEXT COLLATE NOCASE
);

-- History of fund checks.
CREATE TABLE "qcjz_盘点" (
  project TEXT COLLATE NOCASE,
  qcje REAL,
  jcje REAL,
  jcje_new REAL,
  bz TEXT COLLATE NOCASE,
  userid TEXT COLLATE NOCASE,
  rq_time TEXT,
  new_bz TEXT COLLATE NOCASE
);

-- Business records: products, departments, reminders, customers, suppliers.
CREATE TABLE cp_mxb (th TEXT COLLATE NOCASE, mc TEXT COLLATE NOCASE, dw TEXT COLLATE NOCASE);
CREATE TABLE department (Number1 TEXT COLLATE NOCASE, mc TEXT COLLATE NOCASE, bz TEXT COLLATE NOCASE);
CREATE TABLE prompt_class (mc TEXT COLLATE NOCASE, bz TEXT COLLATE NOCASE);
CREATE TABLE prompt (prompt_mc TEXT COLLATE NOCASE);
CREATE TABLE ZnCumstomLb (Father_class TEXT COLLATE NOCASE, sub_class TEXT COLLATE NOCASE);
CREATE TABLE ZnEqp_CumstomMx (
  bh TEXT COLLATE NOCASE, mc TEXT COLLATE NOCASE, jm TEXT COLLATE NOCASE, jc TEXT COLLATE NOCASE,
  dz TEXT COLLATE NOCASE, dh1 TEXT COLLATE NOCASE, dh2 TEXT COLLATE NOCASE, dh3 TEXT COLLATE NOCASE,
  fax TEXT COLLATE NOCASE, yb TEXT COLLATE NOCASE, email TEXT COLLATE NOCASE, lxr TEXT COLLATE NOCASE,
  lxrdh TEXT COLLATE NOCASE, khyh TEXT COLLATE NOCASE, yhzh TEXT COLLATE NOCASE, sh TEXT COLLATE NOCASE,
  bz TEXT COLLATE NOCASE, website TEXT COLLATE NOCASE, lb1 TEXT COLLATE NOCASE, lb2 TEXT COLLATE NOCASE,
  lb TEXT COLLATE NOCASE, qyxz TEXT COLLATE NOCASE, qydM TEXT COLLATE NOCASE,
  lxr_cellphone TEXT COLLATE NOCASE, lxr_homephone TEXT COLLATE NOCASE, lxr_position TEXT COLLATE NOCASE,
  lxr_email TEXT COLLATE NOCASE, lxr_address_home TEXT COLLATE NOCASE, lxr_hobby TEXT COLLATE NOCASE,
  lxr_detest TEXT COLLATE NOCASE, lxr_birthday TEXT COLLATE NOCASE, birthday_Prompt INTEGER,
  important TEXT COLLATE NOCASE, friendly TEXT COLLATE NOCASE, pleased TEXT COLLATE NOCASE,
  sex TEXT COLLATE NOCASE, xl TEXT COLLATE NOCASE, hy TEXT COLLATE NOCASE, khly TEXT COLLATE NOCASE,
  qq TEXT COLLATE NOCASE, msn TEXT COLLATE NOCASE,
  ySzk_qc REAL, yFzk_qc REAL, ySzk_Jc REAL, yFzk_Jc REAL,
  yfzk_qc_qt REAL, yfzk_jc_qt REAL, ySzk_qc_qt REAL, ySzk_jc_qt REAL
);
CREATE TABLE g_cp (gysbh TEXT COLLATE NOCASE, th TEXT COLLATE NOCASE);
CREATE TABLE Zqp_gysdangan (gysbh TEXT COLLATE NOCASE);
CREATE TABLE ZnHuodongMx_khmx (khbh TEXT COLLATE NOCASE);
CREATE TABLE KhWtYj_table (khbh TEXT COLLATE NOCASE);
