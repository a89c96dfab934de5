import "./reports.css";
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { formatCurrency } from "../../money/amounts";
import { accountRows, financeRowsOf } from "../../money/accounts";
import { nameKey } from "../../money/categories";
import { CSV_EXPORT_TYPE } from "../../money/csv/csv-export";
import { reportCsv, reportFileName, type ReportCell, type ReportTable } from "../../money/reports/report-csv";
import {
  PERIOD_CHOICES,
  PERIOD_LABELS,
  isPeriodChoice,
  reportPeriod,
  type ReportPeriod,
} from "../../money/reports/report-period";
import { shareText } from "../../money/reports/spending-report";
import { ConfirmDialog } from "../../ui/ConfirmDialog";
import { CurrencyOptions } from "../state/CurrencyOptions";
import { DayField } from "../state/DayField";
import { downloadBlob } from "../../ui/download";
import { useVaultState } from "../state/runtime-context";
import { shortMonthName } from "../money-page/chart-geometry";
import { listChoices } from "../money-page/list-choices";
import type { PageApi } from "../money-page/page-api";
import { CashFlowChart, CategoryBars, LinesChart } from "./ReportChart";
import {
  initialChoices,
  reportMemoryKey,
  windowReportMemory,
  type ReportChoices,
  type ReportMemory,
} from "./report-choices";
import { buildReport, columnCurrency, type BuiltReport } from "./build-report";
import { REPORT_KINDS, REPORT_NAMES, periodText, type ReportKind } from "./report-tables";
import { messageOf } from "../../store/engine/op-error";
import { ErrorLine } from "../../ui/ErrorLine";

/** Opens the expense list on one category over a report's period. */
export type DrillDown = (label: string, period: ReportPeriod, currency: string) => void;

/** The reports view: six reports over the ledger, each with its chart, table and CSV export. */
export function ReportsView({
  api,
  onCategory,
  memory = windowReportMemory,
}: {
  api: PageApi;
  onCategory: DrillDown;
  memory?: ReportMemory;
}) {
  const [kind, setKind] = useState<ReportKind>("spending");
  const tabs = useRef<(HTMLButtonElement | null)[]>([]);
  const onTabKey = (e: KeyboardEvent<HTMLDivElement>) => {
    const i = REPORT_KINDS.indexOf(kind);
    const next =
      e.key === "ArrowRight"
        ? i + 1
        : e.key === "ArrowLeft"
          ? i - 1
          : e.key === "Home"
            ? 0
            : e.key === "End"
              ? -1
              : null;
    if (next === null) return;
    e.preventDefault();
    const n = REPORT_KINDS.length;
    const target = REPORT_KINDS[(next + n) % n]!;
    setKind(target);
    tabs.current[REPORT_KINDS.indexOf(target)]?.focus();
  };
  return (
    <section className="rp" aria-label="Reports">
      <div role="tablist" aria-label="Reports" className="rp-tabs" onKeyDown={onTabKey}>
        {REPORT_KINDS.map((k, i) => (
          <button
            key={k}
            ref={(el) => {
              tabs.current[i] = el;
            }}
            type="button"
            role="tab"
            id={`rp-tab-${k}`}
            aria-selected={k === kind}
            aria-controls="rp-panel"
            tabIndex={k === kind ? 0 : -1}
            className="rp-tab"
            onClick={() => setKind(k)}
          >
            {REPORT_NAMES[k]}
          </button>
        ))}
      </div>
      <div role="tabpanel" id="rp-panel" aria-labelledby={`rp-tab-${kind}`} className="rp-panel">
        <ReportPanel key={kind} kind={kind} api={api} onCategory={onCategory} memory={memory} />
      </div>
    </section>
  );
}

function useChoices(kind: ReportKind, api: PageApi, memory: ReportMemory) {
  const key = reportMemoryKey(api.folderId, kind);
  const [choices, setChoices] = useState<ReportChoices>(
    () => memory.recall(key) ?? initialChoices(kind, api.today, api.state.currency),
  );
  const latest = useRef(choices);
  latest.current = choices;
  useEffect(() => () => memory.remember(key, latest.current), [memory, key]);
  const set = (patch: Partial<ReportChoices>) => setChoices((c) => ({ ...c, ...patch }));
  return [choices, set] as const;
}

function ReportPanel({
  kind,
  api,
  onCategory,
  memory,
}: {
  kind: ReportKind;
  api: PageApi;
  onCategory: DrillDown;
  memory: ReportMemory;
}) {
  const vault = useVaultState();
  const finance = useMemo(() => financeRowsOf(vault), [vault]);
  const [choices, set] = useChoices(kind, api, memory);
  const fieldId = useId();
  const { rows, allRows, today } = api;
  const { currency } = choices;

  const { period, rangeError } = useMemo(() => {
    try {
      return { period: reportPeriod(choices.period, today, choices), rangeError: "" };
    } catch (error) {
      return { period: null, rangeError: messageOf(error) };
    }
  }, [choices, today]);
  // The lists' own choices, built once per state and shared with the expense list.
  const {
    categories: categoryChoices,
    tags: tagChoices,
    accounts: accountChoices,
  } = listChoices(rows, "Expense");
  const accounts = useMemo(() => accountRows(finance), [finance]);

  const report = useMemo(
    () => (period ? buildReport(kind, { rows, allRows, finance, today }, period, choices) : null),
    [kind, rows, allRows, finance, today, choices, period],
  );

  const heading = `${REPORT_NAMES[kind]} · ${period ? periodText(period) : "Custom range"} · ${kind === "net-worth" ? "all currencies" : currency}`;
  const filtered = kind === "spending" || kind === "cash-flow" || kind === "trend" || kind === "payees";

  return (
    <>
      <div className="rp-controls" role="group" aria-label="Report choices">
        <label className="rp-field">
          Period
          <select
            className="mp-input"
            value={choices.period}
            onChange={(e) => {
              const v = e.currentTarget.value;
              if (isPeriodChoice(v)) set({ period: v });
            }}
          >
            {PERIOD_CHOICES.map((p) => (
              <option key={p} value={p}>
                {PERIOD_LABELS[p]}
              </option>
            ))}
          </select>
        </label>
        {choices.period === "custom" ? (
          <>
            <div className="rp-field">
              <label htmlFor={`${fieldId}-from`}>From</label>
              <DayField
                id={`${fieldId}-from`}
                className="rp-date"
                value={choices.from}
                onChange={(from) => set({ from })}
              />
            </div>
            <div className="rp-field">
              <label htmlFor={`${fieldId}-to`}>To</label>
              <DayField
                id={`${fieldId}-to`}
                className="rp-date"
                value={choices.to}
                onChange={(to) => set({ to })}
              />
            </div>
          </>
        ) : null}
        {kind !== "net-worth" ? (
          <label className="rp-field">
            Currency
            <select
              className="mp-input"
              value={currency}
              onChange={(e) => set({ currency: e.currentTarget.value })}
            >
              <CurrencyOptions current={currency} />
            </select>
          </label>
        ) : (
          <label className="rp-field">
            Combined value in
            <select
              className="mp-input"
              value={choices.display}
              onChange={(e) => set({ display: e.currentTarget.value })}
            >
              <CurrencyOptions current={choices.display} />
            </select>
          </label>
        )}
        {filtered ? (
          <>
            <label className="rp-field">
              Account
              <select
                className="mp-input"
                value={choices.account}
                onChange={(e) => set({ account: e.currentTarget.value })}
              >
                <option value="">All accounts</option>
                {accountChoices.map((a) => (
                  <option key={a} value={nameKey(a)}>
                    {a}
                  </option>
                ))}
              </select>
            </label>
            <label className="rp-field">
              Tag
              <select
                className="mp-input"
                value={choices.tag}
                onChange={(e) => set({ tag: e.currentTarget.value })}
              >
                <option value="">All tags</option>
                {tagChoices.map((t) => (
                  <option key={t} value={t.toLowerCase()}>
                    #{t}
                  </option>
                ))}
              </select>
            </label>
          </>
        ) : null}
      </div>
      {kind === "trend" ? (
        <fieldset className="rp-picks">
          <legend>Categories to follow</legend>
          {categoryChoices.length === 0 ? <p className="mp-note">No expense categories yet.</p> : null}
          {categoryChoices.map((c) => {
            const k = nameKey(c);
            const on = choices.categories.includes(k);
            return (
              <label key={k} className="rp-pick">
                <input
                  type="checkbox"
                  checked={on}
                  onChange={() =>
                    set({
                      categories: on ? choices.categories.filter((x) => x !== k) : [...choices.categories, k],
                    })
                  }
                />
                {c}
              </label>
            );
          })}
        </fieldset>
      ) : null}
      {kind === "net-worth" && accounts.length > 0 ? (
        <fieldset className="rp-picks">
          <legend>Accounts shown</legend>
          {accounts.map((a) => {
            const id = a.record.id;
            const shown = !choices.hidden.includes(id);
            return (
              <label key={id} className="rp-pick">
                <input
                  type="checkbox"
                  checked={shown}
                  onChange={() =>
                    set({ hidden: shown ? [...choices.hidden, id] : choices.hidden.filter((x) => x !== id) })
                  }
                />
                {a.data.name} ({a.data.currency})
              </label>
            );
          })}
        </fieldset>
      ) : null}
      <h2 className="rp-heading">{heading}</h2>
      <ErrorLine text={rangeError} />
      {report && period ? (
        <>
          <ReportChartFor report={report} currency={currency} period={period} onCategory={onCategory} />
          <p className="rp-summary">{report.summary}</p>
          <ReportTableView
            table={report.table}
            caption={`${REPORT_NAMES[kind]} table`}
            currencyOf={(col) => columnCurrency(report, col, currency)}
            over={kind === "budget" ? (row) => isOverBudget(row[row.length - 1]) : undefined}
            onLabel={kind === "spending" ? (label) => onCategory(label, period, currency) : undefined}
          />
          <ExportReportButton
            table={report.table}
            currencyOf={(col) => columnCurrency(report, col, currency)}
            name={reportFileName(kind, period.from, period.to, kind === "net-worth" ? "all" : currency)}
          />
        </>
      ) : null}
    </>
  );
}

function ReportChartFor({
  report,
  currency,
  period,
  onCategory,
}: {
  report: BuiltReport;
  currency: string;
  period: ReportPeriod;
  onCategory: DrillDown;
}) {
  switch (report.kind) {
    case "spending": {
      const r = report.data;
      if (r.categories.length === 0) return null;
      return (
        <CategoryBars
          items={r.categories.map((c) => ({
            key: c.key,
            label: c.label,
            total: c.total,
            share: shareText(c.permille),
          }))}
          currency={currency}
          summary={report.summary}
          onPick={(label) => onCategory(label, period, currency)}
        />
      );
    }
    case "payees": {
      const r = report.data;
      if (r.length === 0) return null;
      const sum = r.reduce((s, p) => s + p.total, 0);
      return (
        <CategoryBars
          items={r.map((p) => ({
            key: p.key,
            label: p.label,
            total: p.total,
            share: sum > 0 ? shareText(Math.round((p.total * 1000) / sum)) : "0.0%",
          }))}
          currency={currency}
          summary={report.summary}
        />
      );
    }
    case "cash-flow": {
      const r = report.data;
      return (
        <>
          <CashFlowChart
            points={r.points}
            labels={r.points.map((p) => (r.size === "month" ? shortMonthName(p.key) : p.key.slice(5)))}
            currency={currency}
            summary={report.summary}
          />
          <p className="rp-average">
            Average month: income {formatCurrency(r.averageIncome, currency)} · spending{" "}
            {formatCurrency(r.averageExpense, currency)} · net {formatCurrency(r.averageNet, currency)}
          </p>
          <Legend items={["Income", "Spending", "Net"]} />
        </>
      );
    }
    case "trend": {
      const r = report.data;
      if (r.lines.length === 0) return null;
      return (
        <>
          <LinesChart
            series={r.lines.map((l) => ({ name: l.label, values: l.values }))}
            labels={r.months.map((m) => shortMonthName(m))}
            currency={currency}
            summary={report.summary}
          />
          <Legend items={r.lines.map((l) => l.label)} lines />
        </>
      );
    }
    case "net-worth": {
      const r = report.data;
      if (r.accounts.length === 0) return null;
      const combined = r.combined && r.combined.values.every((v) => v !== null);
      const series = combined
        ? [
            {
              name: `Combined ${r.combined!.currency}`,
              values: r.combined!.values as number[],
              currency: r.combined!.currency,
            },
          ]
        : r.totals.map((t) => ({ name: `Total ${t.currency}`, values: t.values, currency: t.currency }));
      return (
        <>
          <LinesChart
            series={series}
            labels={r.months.map((m) => shortMonthName(m))}
            currency={series[0]?.currency ?? currency}
            summary={report.summary}
          />
          <Legend items={series.map((s) => s.name)} lines />
        </>
      );
    }
    case "budget":
      return null;
  }
}

function Legend({ items, lines = false }: { items: readonly string[]; lines?: boolean }) {
  return (
    <ul className="rp-legend" aria-hidden="true">
      {items.map((item, i) => (
        <li key={item} className={lines ? `rp-series-${i % 6}` : `rp-legend-${i}`}>
          {item}
        </li>
      ))}
    </ul>
  );
}

const isOverBudget = (cell: ReportCell | undefined) =>
  !!cell && "text" in cell && cell.text === "Over budget";

function ReportTableView({
  table,
  caption,
  currencyOf,
  over,
  onLabel,
}: {
  table: ReportTable;
  caption: string;
  currencyOf: (column: number) => string;
  over?: ((row: readonly ReportCell[]) => boolean) | undefined;
  onLabel?: ((label: string) => void) | undefined;
}) {
  if (table.rows.length === 0) return <p className="mp-note">Nothing to list for this period.</p>;
  return (
    <div className="rp-table-wrap" tabIndex={0} role="region" aria-label={caption}>
      <table className="rp-table">
        <caption className="mp-sr">{caption}</caption>
        <thead>
          <tr>
            {table.header.map((h) => (
              <th key={h} scope="col">
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {table.rows.map((row, r) => {
            const isOver = over?.(row) ?? false;
            return (
              <tr key={r} className={isOver ? "rp-over" : undefined}>
                {row.map((cell, c) => {
                  if (c === 0) {
                    const label = cell && "text" in cell ? cell.text : "";
                    return (
                      <th key={c} scope="row">
                        {onLabel ? (
                          <button type="button" className="link-button" onClick={() => onLabel(label)}>
                            {label}
                          </button>
                        ) : (
                          label
                        )}
                      </th>
                    );
                  }
                  return (
                    <td key={c} className={cell && "cents" in cell ? "rp-amount" : undefined}>
                      {cell === null
                        ? "—"
                        : "cents" in cell
                          ? formatCurrency(cell.cents, currencyOf(c))
                          : cell.text}
                    </td>
                  );
                })}
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function ExportReportButton({
  table,
  name,
  currencyOf,
}: {
  table: ReportTable;
  name: string;
  currencyOf: (column: number) => string;
}) {
  const [asking, setAsking] = useState(false);
  return (
    <div className="rp-actions">
      <button
        type="button"
        className="button"
        disabled={table.rows.length === 0}
        onClick={() => setAsking(true)}
      >
        Export CSV
      </button>
      {asking ? (
        <ConfirmDialog
          title="Export unencrypted CSV?"
          message={`Export ${table.rows.length} report rows as an unencrypted CSV file? Keep the downloaded copy somewhere safe.`}
          confirmLabel="Export CSV"
          onCancel={() => setAsking(false)}
          onConfirm={() => {
            setAsking(false);
            downloadBlob(name, reportCsv(table, currencyOf), CSV_EXPORT_TYPE);
          }}
        />
      ) : null}
    </div>
  );
}
