// Saved mappings that carry bank-format choices. A mapping that uses none of them is
// stored in the plain "orlo-csv-mapping-v1" format, so every reader of that format
// keeps working; one that does is stored as "orlo-csv-mapping-v2": the same keys
// plus `bank`, and with `map.amount` -1 allowed when amounts come as debit and credit.

import { DEFAULT_BANK_OPTIONS, type CsvBankOptions } from "./csv-bank-rows";
import type { CsvColumnMap, CsvImportSettings } from "./csv-columns";
import { isCsvEncoding } from "./csv-encoding";
import {
  CSV_MAPPING_KIND,
  mappingFields,
  mappingTemplate,
  readCsvMapping,
  type CsvMapping,
  type NotebookTemplate,
} from "./csv-mapping";
import { isPlainObject } from "../../store/records/plain-object";

export const CSV_MAPPING_BANK_KIND = "orlo-csv-mapping-v2";
const INVALID = "Invalid saved CSV mapping";

export interface SavedCsvMapping {
  /** The plain part, as `readCsvMapping` returns it (kind v1; `map.amount` -1 with debit and credit). */
  mapping: CsvMapping;
  bank: CsvBankOptions;
}

function usesBankOptions(options: CsvBankOptions): boolean {
  const { layout } = options;
  return (
    options.encoding !== "utf-8" ||
    layout.headerRow !== 0 ||
    !layout.hasHeader ||
    layout.dropEmptyLast ||
    options.bankDates ||
    options.bankAmounts ||
    options.shortenDescriptions ||
    options.debitCredit ||
    options.positiveExpenses === true ||
    (options.descriptionColumns ?? []).length > 0
  );
}

function readBank(value: unknown, width: number): CsvBankOptions {
  if (!isPlainObject(value) || !isPlainObject(value["layout"])) throw new Error(INVALID);
  const { encoding, layout, bankDates, bankAmounts, shortenDescriptions, debitCredit, debit, credit } = value;
  // Kept only when set, so mappings saved before the choice existed read as they did.
  const positiveExpenses = value["positiveExpenses"];
  const descriptionColumns = value["descriptionColumns"];
  const flags = [bankDates, bankAmounts, shortenDescriptions, debitCredit];
  const { headerRow, hasHeader, dropEmptyLast } = layout as Record<string, unknown>;
  const column = (n: unknown, least: number) =>
    Number.isInteger(n) && (n as number) >= least && (n as number) < width;
  if (
    !isCsvEncoding(encoding) ||
    !flags.every((f) => typeof f === "boolean") ||
    !Number.isInteger(headerRow) ||
    (headerRow as number) < 0 ||
    (headerRow as number) > 1000 ||
    typeof hasHeader !== "boolean" ||
    typeof dropEmptyLast !== "boolean" ||
    !column(debit, debitCredit ? 0 : -1) ||
    !column(credit, debitCredit ? 0 : -1) ||
    (positiveExpenses !== undefined && typeof positiveExpenses !== "boolean") ||
    (descriptionColumns !== undefined &&
      (!Array.isArray(descriptionColumns) ||
        descriptionColumns.length === 0 ||
        new Set(descriptionColumns).size !== descriptionColumns.length ||
        !descriptionColumns.every((n) => column(n, 0))))
  ) {
    throw new Error(INVALID);
  }
  return {
    encoding,
    layout: { headerRow: headerRow as number, hasHeader, dropEmptyLast },
    bankDates: bankDates as boolean,
    bankAmounts: bankAmounts as boolean,
    shortenDescriptions: shortenDescriptions as boolean,
    debitCredit: debitCredit as boolean,
    debit: debit as number,
    credit: credit as number,
    ...(positiveExpenses === true ? { positiveExpenses: true } : {}),
    ...(descriptionColumns !== undefined
      ? { descriptionColumns: [...(descriptionColumns as number[])] }
      : {}),
  };
}

/** Reads a saved mapping of either format; fails with "Invalid saved CSV mapping". */
export function readSavedCsvMapping(value: unknown): SavedCsvMapping {
  if (isPlainObject(value) && value["kind"] === CSV_MAPPING_KIND) {
    return { mapping: readCsvMapping(value), bank: { ...DEFAULT_BANK_OPTIONS } };
  }
  if (!isPlainObject(value) || value["kind"] !== CSV_MAPPING_BANK_KIND || !isPlainObject(value["map"]))
    throw new Error(INVALID);
  const headers = Array.isArray(value["headers"]) ? value["headers"] : [];
  const bank = readBank(value["bank"], headers.length);
  const map = value["map"];
  // With debit and credit columns the amount field may stay unmapped; checked here, then the
  // rest of the plain rules apply with the debit column standing in for the amount.
  const amount = map["amount"];
  // A pipe-separated file's mapping is read by the plain rules with the separator set aside.
  const isPipe = value["separator"] === "|";
  const plainSeparator = isPipe ? { separator: "," } : {};
  const pipe = isPipe ? { separator: "|" as const } : {};
  if (bank.debitCredit && amount === -1) {
    const mapping = readCsvMapping({
      ...value,
      ...plainSeparator,
      kind: CSV_MAPPING_KIND,
      map: { ...map, amount: bank.debit },
    });
    return { mapping: { ...mapping, ...pipe, map: { ...mapping.map, amount: -1 } }, bank };
  }
  return {
    mapping: { ...readCsvMapping({ ...value, ...plainSeparator, kind: CSV_MAPPING_KIND }), ...pipe },
    bank,
  };
}

/** The saved mapping a template holds, or null when its body is not one. */
export function templateSavedMapping(template: unknown): SavedCsvMapping | null {
  if (!isPlainObject(template) || typeof template["body"] !== "string") return null;
  try {
    return readSavedCsvMapping(JSON.parse(template["body"]));
  } catch {
    return null;
  }
}

export interface OfferedSavedMapping extends SavedCsvMapping {
  template: NotebookTemplate;
}

/** Templates holding a mapping of either format, by name; other templates are skipped. */
export function offeredSavedMappings(templates: readonly unknown[]): OfferedSavedMapping[] {
  const out: OfferedSavedMapping[] = [];
  for (const template of templates) {
    const saved = templateSavedMapping(template);
    if (saved) out.push({ ...saved, template: template as NotebookTemplate });
  }
  return out.sort((a, b) => a.template.name.localeCompare(b.template.name));
}

/** The template to store: the plain format unless a bank-format choice is in use. */
export function savedMappingTemplate(
  name: string,
  settings: CsvImportSettings,
  headers: readonly string[],
  map: CsvColumnMap,
  bank: CsvBankOptions,
  newId: () => string,
): NotebookTemplate {
  if (!usesBankOptions(bank) && settings.separator !== "|")
    return mappingTemplate(name, settings, headers, map, newId);
  const body = {
    kind: CSV_MAPPING_BANK_KIND,
    ...mappingFields(settings, headers, map),
    bank: { ...bank, layout: { ...bank.layout } },
  };
  const saved = readSavedCsvMapping(body);
  const trimmed = name.trim();
  if (trimmed === "") throw new Error("Give this mapping a name");
  return {
    id: newId(),
    name: trimmed.slice(0, 100),
    body: JSON.stringify({ ...body, ...saved.mapping, kind: CSV_MAPPING_BANK_KIND, bank: saved.bank }),
  };
}
