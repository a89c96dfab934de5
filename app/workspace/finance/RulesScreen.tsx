// The category rules screen: reusable payee suggestions for new entries and imports.
import { memo, useCallback } from "react";
import type { FinanceRow } from "../../money/accounts";
import type { RuleData } from "../../money/finance-records";
import { FinanceRowCard } from "./FinanceRowCard";
import { FinanceWorkArea, useFinanceWork, type OpenRow } from "./FinanceWork";

// The money page's record router passes the opened record; the screen shows the whole list.
export function RulesScreen(_props: { folderId?: string; recordId?: string }) {
  const work = useFinanceWork();
  const { finance, disabled, openNew, openEdit, askRemove } = work;
  const onAdd = useCallback((opener: Element) => openNew("rule", opener), [openNew]);
  return (
    <section ref={work.rootRef} className="finance-screen" aria-label="Category rules">
      <FinanceWorkArea work={work} />
      <RulesView
        finance={finance}
        disabled={disabled.edit}
        addDisabled={disabled.addRule}
        onAdd={onAdd}
        onEdit={openEdit}
        onRemove={askRemove}
      />
    </section>
  );
}

const RulesView = memo(function RulesView({
  finance,
  disabled,
  addDisabled,
  onAdd,
  onEdit,
  onRemove,
}: {
  finance: readonly FinanceRow[];
  disabled: boolean;
  addDisabled: boolean;
  onAdd: (opener: Element) => void;
  onEdit: OpenRow;
  onRemove: OpenRow;
}) {
  const rules = finance.filter((row): row is FinanceRow<RuleData> => row.data.kind === "rule");
  return (
    <>
      <header className="finance-head">
        <h2 tabIndex={-1}>Payee category rules</h2>
        <p className="finance-note">
          Reusable suggestions for new entries and imports. Rules apply only when you choose them.
        </p>
        <button
          type="button"
          className="button button-primary"
          disabled={addDisabled}
          data-focus-key="add:rule"
          onClick={(e) => onAdd(e.currentTarget)}
        >
          + Category rule
        </button>
      </header>
      {rules.length === 0 ? (
        <p className="finance-empty">
          No rules yet. Previous payees also suggest their last category while you enter a transaction.
        </p>
      ) : (
        <ul className="finance-cards" aria-label="Rules">
          {rules.map((row) => {
            const d = row.data;
            const line =
              [d.match, d.direction, d.currency].join(" \u00b7 ") +
              ` \u2192 ${d.category}` +
              (d.tags.trim() ? ` \u00b7 #${d.tags}` : "") +
              ` \u00b7 ${d.enabled ? "Enabled" : "Paused"}`;
            return (
              <FinanceRowCard
                key={row.record.id}
                title={d.payee}
                line={line}
                row={row}
                editLabel="Edit rule"
                removeLabel="Remove rule"
                disabled={disabled}
                onEdit={onEdit}
                onRemove={onRemove}
              />
            );
          })}
        </ul>
      )}
    </>
  );
});
