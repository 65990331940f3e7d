// A small document database of its own (schema t_md in the data tests'
// database): documents with positions, articles, partners, a status
// function and a few functions to call, with Romanian texts.
#pragma once

#include "datatest.h"

namespace docfixture {

// The script drops and recreates schema t_md on every call, so each run starts from the same rows;
// client_min_messages = warning hides the notices of the cascading drop. The status function
// returns the count of a document's positions: C1 has two, C2 one, C3 none. F1 is an invoice-type
// document whose base columns point back to order C1.
inline const char* kSchema = R"SQL(
set client_min_messages = warning;
drop schema if exists t_md cascade;
create schema t_md;
create table t_md.partener (
  partener varchar(100) primary key,
  da_nu_persoana_juridica boolean not null default true
);
create table t_md.doc (
  data_doc date not null,
  tip_doc varchar(7) not null,
  nr_doc varchar(15) not null,
  partener varchar(100),
  moneda varchar(3),
  operator varchar(100) not null default 'sistem',
  data_livrare date,
  url_awb_cl text,
  data_doc_baza date,
  tip_doc_baza varchar(7),
  nr_doc_baza varchar(15),
  primary key (data_doc, tip_doc, nr_doc)
);
create table t_md.articol (
  articol varchar(200) primary key,
  cod_art varchar(20)
);
create table t_md.doc_poz (
  data_doc date not null,
  tip_doc varchar(7) not null,
  nr_doc varchar(15) not null,
  scv integer not null,
  articol varchar(200) not null,
  cant numeric(15,3),
  pret numeric(15,4),
  primary key (data_doc, tip_doc, nr_doc, scv)
);
create function t_md.o_cmdc_get_status(d date, t varchar, n varchar) returns text
  language sql stable as $$
    select case when count(*) = 0 then 'fără poziții' else count(*) || ' poziții' end
    from t_md.doc_poz where data_doc = d and tip_doc = t and nr_doc = n $$;
insert into t_md.partener values ('SC Ştiinţa Împreună SRL', true), ('Ion Ţepeş', false);
insert into t_md.articol values ('Mască protecţie', 'M01'), ('Şurub în cruce', 'S02');
insert into t_md.doc (data_doc, tip_doc, nr_doc, partener, moneda, data_livrare, url_awb_cl) values
  ('2024-03-01', 'Cmd_C', 'C1', 'SC Ştiinţa Împreună SRL', 'Lei', '2024-03-10', 'https://awb/comanda-1'),
  ('2024-03-02', 'Cmd_C', 'C2', 'Ion Ţepeş', 'EUR', null, null),
  ('2024-03-03', 'Cmd_C', 'C3', 'Ion Ţepeş', 'Lei', null, null);
insert into t_md.doc (data_doc, tip_doc, nr_doc, partener, moneda, data_doc_baza, tip_doc_baza, nr_doc_baza) values
  ('2024-03-05', 'FactCI', 'F1', 'SC Ştiinţa Împreună SRL', 'Lei', '2024-03-01', 'Cmd_C', 'C1');
insert into t_md.doc_poz values
  ('2024-03-01', 'Cmd_C', 'C1', 1, 'Mască protecţie', 10, 2.5),
  ('2024-03-01', 'Cmd_C', 'C1', 2, 'Şurub în cruce', 100, 0.2),
  ('2024-03-02', 'Cmd_C', 'C2', 1, 'Şurub în cruce', 5, 0.25);
)SQL";

inline void Create()
{
    // The whole script runs as one text in the data tests' database; fromUtf8 keeps the diacritics
    // of the names and of the function's texts.
    testdb::Exec(datatest::kDb, QString::fromUtf8(kSchema));
}

// The order list: the document's own columns, a status computed by a
// function, the value of its positions and the days to delivery.
inline QStringList OrdersSql()
{
    // Only Cmd_C documents are listed. val_mon is sum(cant * pret): for C1, 10 × 2.5 + 100 × 0.2 =
    // 45; for C2, 5 × 0.25 = 1.25; C3 has no positions, so it is NULL. nr_zile_scadenta depends on
    // current_date, so it changes from day to day and is NULL where data_livrare is NULL.
    return {"select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.moneda, doc.operator, doc.data_livrare,",
            "       t_md.o_cmdc_get_status(doc.data_doc, doc.tip_doc, doc.nr_doc) as stare,",
            "       (select sum(cant * pret) from t_md.doc_poz p",
            "         where p.data_doc = doc.data_doc and p.tip_doc = doc.tip_doc and p.nr_doc = doc.nr_doc) as val_mon,",
            "       doc.data_livrare - current_date as nr_zile_scadenta",
            "from t_md.doc",
            "where doc.tip_doc = 'Cmd_C'",
            "order by doc.data_doc, doc.nr_doc",
            ";"};
}

// The positions of one document, with a column of the article.
inline QStringList PositionsSql()
{
    // The left join keeps positions whose article has no row in articol, with cod_art NULL. The
    // three named parameters must be given before the query is opened.
    return {"select doc_poz.data_doc, doc_poz.tip_doc, doc_poz.nr_doc, doc_poz.scv, doc_poz.articol,",
            "       doc_poz.cant, doc_poz.pret, articol.cod_art",
            "from t_md.doc_poz",
            "left join t_md.articol on articol.articol = doc_poz.articol",
            "where doc_poz.data_doc = :data_doc",
            "  and doc_poz.tip_doc = :tip_doc",
            "  and doc_poz.nr_doc = :nr_doc",
            "order by doc_poz.scv"};
}

// Passes ds to the field's constructor and also attaches the field with SetDataSet; the name is
// read as UTF-8.
template <class T>
T* AddField(TDataSet* ds, const char* name)
{
    auto* f = new T(ds);
    f->FieldName = QString::fromUtf8(name);
    f->SetDataSet(ds);
    return f;
}

}  // namespace docfixture
