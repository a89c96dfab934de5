import { describe, expect, it } from "vitest";
import { DEFAULT_BANK_OPTIONS } from "./csv-bank-rows";
import { DEFAULT_CSV_SETTINGS, emptyColumnMap, guessColumnMap } from "./csv-columns";
import { mappingTemplate } from "./csv-mapping";
import { offeredSavedMappings, readSavedCsvMapping, savedMappingTemplate } from "./csv-mapping-bank";

const headers = ["Date", "Debit", "Credit", "Description"];
const bank = { ...DEFAULT_BANK_OPTIONS, debitCredit: true, debit: 1, credit: 2, bankAmounts: true };
const map = { ...emptyColumnMap(), date: 0, title: 3 };
const settings = { ...DEFAULT_CSV_SETTINGS, separator: ";" as const, decimal: "," as const };

describe("saved mappings with bank-format choices", () => {
  it("stores a plain mapping in the plain format, byte for byte", () => {
    const plainHeaders = ["Date", "Amount"];
    const plainMap = guessColumnMap(plainHeaders);
    const id = () => "t1";
    expect(
      savedMappingTemplate(" Bank ", settings, plainHeaders, plainMap, DEFAULT_BANK_OPTIONS, id),
    ).toEqual(mappingTemplate(" Bank ", settings, plainHeaders, plainMap, id));
  });

  it("keeps a card statement's positive expenses, which would otherwise import every charge as income", () => {
    const card = { ...DEFAULT_BANK_OPTIONS, positiveExpenses: true };
    const cardMap = guessColumnMap(["Date", "Amount"]);
    const template = savedMappingTemplate("Card", settings, ["Date", "Amount"], cardMap, card, () => "t9");
    expect(readSavedCsvMapping(JSON.parse(template.body)).bank.positiveExpenses).toBe(true);
  });

  it("keeps the columns joined into the description, and refuses ones the headers do not have", () => {
    const joinHeaders = ["Date", "Amount", "Purpose 1", "Purpose 2"];
    const joinMap = { ...emptyColumnMap(), date: 0, amount: 1, title: 2 };
    const joined = { ...DEFAULT_BANK_OPTIONS, descriptionColumns: [3] };
    const template = savedMappingTemplate("Join", settings, joinHeaders, joinMap, joined, () => "t7");
    const body = JSON.parse(template.body);
    expect(readSavedCsvMapping(body).bank.descriptionColumns).toEqual([3]);
    for (const bad of [[4], [], [3, 3], ["3"]]) {
      expect(() => readSavedCsvMapping({ ...body, bank: { ...body.bank, descriptionColumns: bad } })).toThrow(
        "Invalid saved CSV mapping",
      );
    }
  });

  it("keeps a pipe separator in the bank format, which plain mappings do not take", () => {
    const pipeHeaders = ["Date", "Amount"];
    const template = savedMappingTemplate(
      "Pipe",
      { ...settings, separator: "|" },
      pipeHeaders,
      guessColumnMap(pipeHeaders),
      DEFAULT_BANK_OPTIONS,
      () => "t8",
    );
    const body = JSON.parse(template.body);
    expect(body.kind).toBe("orlo-csv-mapping-v2");
    expect(readSavedCsvMapping(body).mapping.separator).toBe("|");
    expect(() => readSavedCsvMapping({ ...body, kind: "orlo-csv-mapping-v1" })).toThrow(
      "Invalid saved CSV mapping",
    );
  });

  it("stores and reads back debit and credit columns without an amount column", () => {
    const template = savedMappingTemplate("Savings", settings, headers, map, bank, () => "t2");
    const body = JSON.parse(template.body);
    expect(body.kind).toBe("orlo-csv-mapping-v2");
    expect(body.map.amount).toBe(-1);
    const read = readSavedCsvMapping(body);
    expect(read.bank).toEqual(bank);
    expect(read.mapping.map).toEqual(map);
    expect(read.mapping.separator).toBe(";");
  });

  it.each([
    [
      "an amount column missing without debit and credit",
      { bank: { ...bank, debitCredit: false, debit: -1, credit: -1 } },
    ],
    ["a debit column past the headers", { bank: { ...bank, debit: 9 } }],
    ["an unknown encoding", { bank: { ...bank, encoding: "utf-16" } }],
    ["a layout that is not an object", { bank: { ...bank, layout: 3 } }],
  ])("refuses %s", (_name, patch) => {
    const body = {
      ...JSON.parse(savedMappingTemplate("S", settings, headers, map, bank, () => "t").body),
      ...patch,
    };
    expect(() => readSavedCsvMapping(body)).toThrow("Invalid saved CSV mapping");
  });

  it("offers both formats by name and skips other templates", () => {
    const v2 = savedMappingTemplate("b savings", settings, headers, map, bank, () => "t2");
    const v1 = mappingTemplate(
      "A current",
      settings,
      ["Date", "Amount"],
      guessColumnMap(["Date", "Amount"]),
      () => "t1",
    );
    const other = { id: "t3", name: "Meeting notes", body: "# Agenda" };
    expect(offeredSavedMappings([v2, other, v1]).map((m) => m.template.name)).toEqual([
      "A current",
      "b savings",
    ]);
  });

  it("refuses a blank name", () => {
    expect(() => savedMappingTemplate("  ", settings, headers, map, bank, () => "t")).toThrow(
      "Give this mapping a name",
    );
  });
});
