-- Rows of a fresh account set. The super user's password is stored as a
-- salted hash by the program right after these rows are written.

INSERT INTO Aid(tablename, maxid) VALUES ('inandout', 0);
INSERT INTO Aid(tablename, maxid) VALUES ('user1', 1);
INSERT INTO Aid(tablename, maxid) VALUES ('project_IDtable', 100);

INSERT INTO qcjz_base(sub_id, project_name, project, tag, order1, blnqcjz) VALUES (0, '现金', '现金', NULL, 0, 1);
INSERT INTO qcjz_base(sub_id, project_name, project, tag, order1, blnqcjz) VALUES (2, '收入', '收入', 'sr', 1, 0);
INSERT INTO qcjz_base(sub_id, project_name, project, tag, order1, blnqcjz) VALUES (7, '支出', '支出', 'zc', 2, 0);
INSERT INTO qcjz_base(sub_id, project_name, project, tag, order1, blnqcjz) VALUES (4, '银行存款', '银行存款', 'yhck', 3, 0);
INSERT INTO qcjz_base(sub_id, project_name, project, tag, order1, blnqcjz) VALUES (6, '应收帐款', '应收帐款', 'yszk', 4, 1);
INSERT INTO qcjz_base(sub_id, project_name, project, tag, order1, blnqcjz) VALUES (5, '应付帐款', '应付帐款', 'yfzk', 5, 1);
INSERT INTO qcjz_base(sub_id, project_name, project, tag, order1, blnqcjz) VALUES (1, '投资', '投资', 'tz', 6, 1);
INSERT INTO qcjz_base(sub_id, project_name, project, tag, order1, blnqcjz) VALUES (3, '投资收益', '投资收益', 'tzsy', 7, 1);

INSERT INTO user1(id, username1, password1) VALUES (1, '超级用户', NULL);
INSERT INTO qcjz(id, project, userid) SELECT sub_id, project_name, 1 FROM qcjz_base WHERE blnqcjz=1;
INSERT INTO project_IDtable(sub_id, parentid, project_name, tag, order1, userid)
  SELECT sub_id, 0, project_name, tag, order1, 1 FROM qcjz_base WHERE sub_id>0;

INSERT INTO menu_bak VALUES ('Asystem', '系统管理', '', 'y', 1);
INSERT INTO menu_bak VALUES ('Bm_inorout', '收支管理', '', 'y', 2);
INSERT INTO menu_bak VALUES ('CMenu_txgl', '提醒管理', '', 'y', 3);
INSERT INTO menu_bak VALUES ('Ddata_backup', '帐套管理', '', 'y', 4);
INSERT INTO menu_bak VALUES ('Emenu_help', '帮助', '', 'y', 5);
INSERT INTO menu_bak VALUES ('AX001exchange_user', '更换用户', 'Asystem', 'y', 1);
INSERT INTO menu_bak VALUES ('AMENU_set', '菜单设置', 'Asystem', 'y', 1);
INSERT INTO menu_bak VALUES ('AX002modify_password', '修改密码', 'Asystem', 'y', 1);
INSERT INTO menu_bak VALUES ('AX003userqx', '用户管理', 'Asystem', 'y', 1);
INSERT INTO menu_bak VALUES ('Bm_qcjz', '期初建帐', 'Bm_inorout', 'y', 2);
INSERT INTO menu_bak VALUES ('Bm_jz', '收支记帐', 'Bm_inorout', 'y', 2);
INSERT INTO menu_bak VALUES ('Bm_everyday', '每日收支情况', 'Bm_inorout', 'y', 2);
INSERT INTO menu_bak VALUES ('Bm_count', '按科目统计汇总', 'Bm_inorout', 'y', 2);
INSERT INTO menu_bak VALUES ('Bm_chart', '图形显示每月收支情况', 'Bm_inorout', 'y', 2);
INSERT INTO menu_bak VALUES ('CMENU_lxrlb', '客户或联系人类别', 'CMenu_txgl', 'y', 3);
INSERT INTO menu_bak VALUES ('CMENU_lxrzl', '客户或联系人资料', 'CMenu_txgl', 'y', 3);
INSERT INTO menu_bak VALUES ('CMenu_cytx', '常用提醒', 'CMenu_txgl', 'y', 3);
INSERT INTO menu_bak VALUES ('CMenu_txsz', '提醒设置', 'CMenu_txgl', 'y', 3);
INSERT INTO menu_bak VALUES ('CMenu_jrtx', '今日提醒', 'CMenu_txgl', 'y', 3);
INSERT INTO menu_bak VALUES ('dataClear', '数据清空', 'Ddata_backup', 'y', 4);
INSERT INTO menu_bak VALUES ('Dm_backup', '备份帐套', 'Ddata_backup', 'y', 4);
INSERT INTO menu_bak VALUES ('DM_restore', '恢复帐套', 'Ddata_backup', 'y', 4);
INSERT INTO menu_bak VALUES ('DM_createDatabase', '创建新帐套', 'Ddata_backup', 'y', 4);
INSERT INTO menu_bak VALUES ('Dm_setDefaultDatabase', '设置默认帐套', 'Ddata_backup', 'y', 4);
INSERT INTO menu_bak VALUES ('dataempty', '数据清空', 'Ddata_backup', 'y', 4);
INSERT INTO menu_bak VALUES ('Em_help', '系统帮助(F1)', 'Emenu_help', 'y', 5);
INSERT INTO menu_bak VALUES ('Emenu_note', '计事本', 'Emenu_help', 'y', 5);
INSERT INTO menu_bak VALUES ('Eabout', '关于', 'Emenu_help', 'y', 5);
