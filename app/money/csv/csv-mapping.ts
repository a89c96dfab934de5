// Saved CSV column mappings, kept as notebook templates whose body is the mapping's JSON.

import { isCurrency, type Currency } from "../amounts";
import {
  CSV_ACCOUNT_MAX,
  CSV_DATE_FORMATS,
  CSV_DECIMALS,
  CSV_DIRECTIONS,
  CSV_FIELDS,
  type CsvColumnMap,
  type CsvDateFormat,
  type CsvDecimal,
  type CsvDirection,
  type CsvImportSettings,
} from "./csv-columns";
import { isPlainSeparator, type CsvSeparator } from "./csv-reader";
import { isPlainObject } from "../../store/records/plain-object";

export const CSV_MAPPING_KIND = "orlo-csv-mapping-v1";
const INVALID = "Invalid saved CSV mapping";
export const MAPPING_MAX_HEADERS = 100;

/** Why the header row of a file this wide cannot be saved as a mapping. */
export function tooManyHeaders(count: number): string {
  return `A saved CSV mapping holds at most ${MAPPING_MAX_HEADERS} columns; this file has ${count}.`;
}

export interface CsvMapping {
  kind: typeof CSV_MAPPING_KIND;
  headers: string[];
  separator: CsvSeparator;
  map: CsvColumnMap;
  dateFormat: CsvDateFormat;
  decimal: CsvDecimal;
  currency: Currency;
  account: string;
  direction: CsvDirection;
}

/** A notebook template entry. */
export interface NotebookTemplate {
  id: string;
  name: string;
  body: string;
}

/**
 * Validates a mapping object and returns it with its keys in the stored order.
 * Unknown top-level keys are dropped; `map` is kept as given once its fields check out.
 */
export function readCsvMapping(value: unknown): CsvMapping {
  if (!isPlainObject(value) || value["kind"] !== CSV_MAPPING_KIND) throw new Error(INVALID);
  const { headers, separator, map, dateFormat, decimal, currency, account, direction } = value;
  if (
    !Array.isArray(headers) ||
    headers.length < 1 ||
    headers.length > MAPPING_MAX_HEADERS ||
    !headers.every((h) => typeof h === "string" && h.length <= 500)
  ) {
    throw new Error(INVALID);
  }
  if (!isPlainSeparator(separator)) throw new Error(INVALID);
  if (!isPlainObject(map)) throw new Error(INVALID);
  for (const field of CSV_FIELDS) {
    const index = map[field];
    const least = field === "date" || field === "amount" ? 0 : -1;
    if (
      typeof index !== "number" ||
      !Number.isInteger(index) ||
      index < least ||
      index > headers.length - 1
    ) {
      throw new Error(INVALID);
    }
  }
  if (!CSV_DATE_FORMATS.includes(dateFormat as CsvDateFormat)) throw new Error(INVALID);
  if (!CSV_DECIMALS.includes(decimal as CsvDecimal)) throw new Error(INVALID);
  if (!isCurrency(currency)) throw new Error(INVALID);
  if (typeof account !== "string" || account.length > CSV_ACCOUNT_MAX) throw new Error(INVALID);
  if (!CSV_DIRECTIONS.includes(direction as CsvDirection)) throw new Error(INVALID);
  return {
    kind: CSV_MAPPING_KIND,
    headers: [...(headers as string[])],
    separator,
    map: map as CsvColumnMap,
    dateFormat: dateFormat as CsvDateFormat,
    decimal: decimal as CsvDecimal,
    currency,
    account,
    direction: direction as CsvDirection,
  };
}

/** The mapping held by a template, or null when its body is not a valid mapping. */
export function templateMapping(template: unknown): CsvMapping | null {
  if (!isPlainObject(template) || typeof template["body"] !== "string") return null;
  try {
    return readCsvMapping(JSON.parse(template["body"]));
  } catch {
    return null;
  }
}

export interface OfferedMapping {
  template: NotebookTemplate;
  mapping: CsvMapping;
}

/** The templates that hold a mapping, ordered by name; other templates are skipped. */
export function offeredMappings(templates: readonly unknown[]): OfferedMapping[] {
  const offered: OfferedMapping[] = [];
  for (const template of templates) {
    const mapping = templateMapping(template);
    if (mapping) offered.push({ template: template as NotebookTemplate, mapping });
  }
  return offered.sort((a, b) => a.template.name.localeCompare(b.template.name));
}

/**
 * The saved fields of the current settings, header cells and column map, in stored order (after
 * `kind`). A header row wider than a mapping may hold is refused with the limit named.
 */
export function mappingFields(settings: CsvImportSettings, headers: readonly string[], map: CsvColumnMap) {
  if (headers.length > MAPPING_MAX_HEADERS) throw new Error(tooManyHeaders(headers.length));
  return {
    headers: [...headers],
    separator: settings.separator,
    map: { ...map },
    dateFormat: settings.dateFormat,
    decimal: settings.decimal,
    currency: settings.currency,
    account: settings.account,
    direction: settings.direction,
  };
}

/**
 * Builds the template to store for the current settings, header cells and column map.
 * Stores no CSV row. `newId` supplies the random UUID.
 */
export function mappingTemplate(
  name: string,
  settings: CsvImportSettings,
  headers: readonly string[],
  map: CsvColumnMap,
  newId: () => string,
): NotebookTemplate {
  const mapping = readCsvMapping({ kind: CSV_MAPPING_KIND, ...mappingFields(settings, headers, map) });
  const trimmed = name.trim();
  if (trimmed === "") throw new Error("Give this mapping a name");
  return { id: newId(), name: trimmed.slice(0, 100), body: JSON.stringify(mapping) };
}

/** A mapping fits a file read with the same separator and exactly the same header cells; nothing read fits nothing. */
export function mappingFits(
  mapping: CsvMapping,
  separator: string,
  headers: readonly string[] | null | undefined,
): boolean {
  return (
    !!headers &&
    mapping.separator === separator &&
    mapping.headers.length === headers.length &&
    mapping.headers.every((h, i) => h === headers[i])
  );
}

/** The settings and column map after applying a fitting mapping (the separator is unchanged). */
export function applyMapping(
  mapping: CsvMapping,
  settings: CsvImportSettings,
): { settings: CsvImportSettings; map: CsvColumnMap } {
  const map = {} as CsvColumnMap;
  for (const field of CSV_FIELDS) map[field] = mapping.map[field];
  return {
    settings: {
      ...settings,
      dateFormat: mapping.dateFormat,
      decimal: mapping.decimal,
      currency: mapping.currency,
      account: mapping.account,
      direction: mapping.direction,
    },
    map,
  };
}
