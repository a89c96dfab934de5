// The one entry form used by the composer, the transaction page and the recurring
// editor. The draft, description and memo are owned by the caller; every rule the
// form applies lives in entry-draft.ts.
import "./entry.css";
import {
  forwardRef,
  useEffect,
  useId,
  useImperativeHandle,
  useRef,
  useState,
  type FormEvent,
  type KeyboardEvent,
  type ReactNode,
} from "react";
import { AMOUNT_INPUT_MAX_LENGTH, centsDecimalText, isCurrency } from "../../money/amounts";
import { CurrencyOptions } from "../state/CurrencyOptions";
import { categoryShortcuts } from "../../money/categories";
import { applyRuleToDraft, ruleButtonLabel } from "../../money/category-rules";
import { lastUsedText } from "../../money/transactions";
import {
  BUDGET_HINT,
  DESCRIPTION_MAX,
  FIELD_MAX,
  descriptionLabel,
  descriptionPlaceholder,
  payeeLabel,
  primaryLabel,
  secondaryLabel,
  switchDirection,
  type EntryDraft,
  type EntryError,
  type ErrorPlace,
} from "./entry-draft";
import { lastUsedOffer, type EntrySuggestions } from "./entry-suggestions";
import { SplitEditor } from "./SplitEditor";
import type { CreateAccount } from "./use-create-account";
import { TagEditor } from "./TagEditor";
import { DayField } from "../state/DayField";

export interface EntryFormProps {
  draft: EntryDraft;
  description: string;
  memo: string;
  onDraft: (next: EntryDraft) => void;
  onDescription: (next: string) => void;
  onMemo: (next: string) => void;
  /** The suggestion lists of the current vault state (`entrySuggestions`). */
  suggestions: EntrySuggestions;
  busy?: boolean;
  compact?: boolean;
  editing?: boolean;
  /**
   * The form saves by itself (the transaction page): no save or discard buttons, the page
   * shows the save state instead; Enter in a field still saves at once.
   */
  autosaves?: boolean;
  allowEditsWhileSaving?: boolean;
  saveLabel?: string;
  dateLabel?: string;
  onSave: (addAnother: boolean) => void;
  onCancel: () => void;
  /** Called after every change of any field. */
  onChange?: () => void;
  /** A save's failure, shown beside the field it concerns (or by the buttons). */
  error?: EntryError | null;
  /** Shown beside the error, e.g. a way to drop the draft. */
  errorAction?: ReactNode;
  /** Given, a typed account name that matches no account offers "Create account {name}". */
  onCreateAccount?: CreateAccount;
}

export interface EntryFormHandle {
  /** Puts the caret in the amount field. */
  focus(): void;
}

function Optional() {
  return <span className="entry-optional">Optional</span>;
}

/** The save error at its place, scrolled into view whenever a new one arrives. */
function ErrorLine({ text, action }: { text: string; action?: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  useEffect(() => {
    ref.current?.scrollIntoView?.({ block: "nearest" });
  }, [text]);
  return (
    <div ref={ref} className="entry-error">
      <p className="line-error" role="alert">
        {text}
      </p>
      {action}
    </div>
  );
}

export const EntryForm = forwardRef<EntryFormHandle, EntryFormProps>(function EntryForm(
  {
    draft,
    description,
    memo,
    onDraft,
    onDescription,
    onMemo,
    suggestions,
    busy = false,
    compact = false,
    editing = false,
    autosaves = false,
    allowEditsWhileSaving = false,
    saveLabel,
    dateLabel = "Date",
    onSave,
    onCancel,
    onChange,
    error = null,
    errorAction,
    onCreateAccount,
  },
  ref,
) {
  const id = useId();
  const amountRef = useRef<HTMLInputElement>(null);
  const [memoOpened, setMemoOpened] = useState(false);
  useImperativeHandle(ref, () => ({ focus: () => amountRef.current?.focus() }), []);

  const budget = draft.entryType === "Budget";
  const splitting = draft.splits !== undefined;
  const fieldsDisabled = busy && !allowEditsWhileSaving;
  const change = (next: EntryDraft) => {
    onDraft(next);
    onChange?.();
  };
  const set = <K extends keyof EntryDraft>(key: K, value: EntryDraft[K]) =>
    change({ ...draft, [key]: value });

  const rule = !splitting ? suggestions.rule(draft) : null;
  const lastUsed = budget ? null : lastUsedOffer(suggestions, draft);
  const categories = suggestions.categories(draft.entryType);
  const accounts = suggestions.accounts(draft.currency);
  const [creating, setCreating] = useState(false);
  const [createError, setCreateError] = useState("");
  const newAccount =
    onCreateAccount &&
    draft.account.trim() !== "" &&
    !suggestions.accountExists(draft.account, draft.currency)
      ? draft.account.trim()
      : null;
  const createAccount = async () => {
    if (!onCreateAccount || newAccount === null || creating) return;
    setCreating(true);
    const failure = await onCreateAccount(newAccount, draft.currency, draft.date);
    setCreating(false);
    setCreateError(failure === null ? "" : failure || "Could not create this account");
  };
  const memoOpen = memoOpened || memo !== "";

  // A field that is not shown has its error by the buttons.
  const shownPlace: ErrorPlace | null = !error
    ? null
    : (error.place === "category" && splitting) ||
        (budget && (error.place === "splits" || error.place === "payee"))
      ? "form"
      : error.place;
  const errorAt = (place: ErrorPlace) =>
    error && shownPlace === place ? <ErrorLine text={error.text} action={errorAction} /> : null;
  const invalid = (place: ErrorPlace) => (shownPlace === place ? { "aria-invalid": true as const } : {});

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    onSave(false);
  };
  // Without a submit button a form of several fields has no implicit submission: Enter in a
  // single-line field asks for it here (after the same required-field check).
  const enterSubmits = (event: KeyboardEvent<HTMLFormElement>) => {
    if (!autosaves || event.key !== "Enter" || event.defaultPrevented) return;
    if (event.shiftKey || event.altKey || event.ctrlKey || event.metaKey || event.nativeEvent.isComposing)
      return;
    const target = event.target;
    if (!(target instanceof HTMLInputElement) || target.type === "checkbox" || target.type === "radio")
      return;
    event.preventDefault();
    event.currentTarget.requestSubmit();
  };

  return (
    <form
      className={compact ? "entry-form entry-compact" : "entry-form"}
      onSubmit={submit}
      onKeyDown={enterSubmits}
      aria-label="Entry"
    >
      <fieldset className="entry-fields" disabled={fieldsDisabled}>
        {!budget ? (
          <div role="group" aria-label="Money direction" className="entry-direction">
            {(["Expense", "Income"] as const).map((type) => (
              <button
                key={type}
                type="button"
                aria-pressed={draft.entryType === type}
                className="entry-direction-button"
                onClick={() => change(switchDirection(draft, type))}
              >
                {type === "Expense" ? "↗ Expense" : "↙ Income"}
              </button>
            ))}
          </div>
        ) : null}

        <div className="entry-row">
          <div className="field entry-grow">
            <label className="field-label" htmlFor={`${id}-amount`}>
              Amount
            </label>
            <input
              ref={amountRef}
              id={`${id}-amount`}
              className="entry-amount"
              inputMode="decimal"
              placeholder={centsDecimalText(0, draft.currency)}
              maxLength={AMOUNT_INPUT_MAX_LENGTH}
              required
              {...invalid("amount")}
              value={draft.amount}
              onChange={(event) => set("amount", event.target.value)}
            />
          </div>
          <div className="field">
            <label className="field-label" htmlFor={`${id}-currency`}>
              Currency
            </label>
            <select
              id={`${id}-currency`}
              className="select"
              aria-label="Entry currency"
              value={draft.currency}
              onChange={(event) => {
                if (isCurrency(event.target.value)) set("currency", event.target.value);
              }}
            >
              <CurrencyOptions current={draft.currency} />
            </select>
          </div>
        </div>
        {errorAt("amount")}

        <div className="entry-row">
          <div className="field entry-grow">
            <label className="field-label" htmlFor={`${id}-description`}>
              {descriptionLabel(draft.entryType)}
            </label>
            <input
              id={`${id}-description`}
              aria-label="Description"
              maxLength={DESCRIPTION_MAX}
              placeholder={descriptionPlaceholder(draft.entryType)}
              value={description}
              onChange={(event) => {
                onDescription(event.target.value);
                onChange?.();
              }}
            />
          </div>
          <div className="field">
            <label className="field-label" htmlFor={`${id}-date`}>
              {dateLabel}
            </label>
            <DayField
              id={`${id}-date`}
              required
              {...invalid("date")}
              ownError={shownPlace !== "date"}
              value={draft.date}
              onChange={(date) => set("date", date)}
            />
          </div>
        </div>
        {errorAt("date")}

        <datalist id={`${id}-categories`}>
          {categories.map((c) => (
            <option key={c} value={c} />
          ))}
        </datalist>
        {!splitting ? (
          <div className="entry-category">
            <div className="field">
              <label className="field-label" htmlFor={`${id}-category`}>
                Category
              </label>
              <input
                id={`${id}-category`}
                list={`${id}-categories`}
                placeholder="Choose or type a category"
                maxLength={FIELD_MAX}
                required
                {...invalid("category")}
                value={draft.category}
                onChange={(event) => set("category", event.target.value)}
              />
            </div>
            <div role="group" aria-label="Suggested categories" className="entry-chip-row">
              <span className="entry-mini-label" aria-hidden="true">
                Suggested categories
              </span>
              {categoryShortcuts(draft.entryType).map((c) => (
                <button
                  key={c}
                  type="button"
                  className="entry-suggest"
                  aria-pressed={draft.category === c}
                  onClick={() => set("category", c)}
                >
                  {c}
                </button>
              ))}
            </div>
            {errorAt("category")}
          </div>
        ) : null}

        {!budget ? <SplitEditor draft={draft} onDraft={change} categoryListId={`${id}-categories`} /> : null}
        {errorAt("splits")}

        <TagEditor tags={draft.tags} usedTags={suggestions.tags} onTags={(tags) => set("tags", tags)} />
        {errorAt("tags")}

        {!budget ? (
          <div className="entry-row">
            <div className="field entry-grow">
              <label className="field-label" htmlFor={`${id}-payee`}>
                {payeeLabel(draft.entryType)} <Optional />
              </label>
              <input
                id={`${id}-payee`}
                aria-label="Payee"
                list={`${id}-payees`}
                maxLength={FIELD_MAX}
                {...invalid("payee")}
                value={draft.payee}
                onChange={(event) => set("payee", event.target.value)}
              />
              <datalist id={`${id}-payees`}>
                {suggestions.payees.map((p) => (
                  <option key={p} value={p} />
                ))}
              </datalist>
            </div>
            <div className="field entry-grow">
              <label className="field-label" htmlFor={`${id}-account`}>
                Account <Optional />
              </label>
              <input
                id={`${id}-account`}
                list={`${id}-accounts`}
                maxLength={FIELD_MAX}
                value={draft.account}
                onChange={(event) => {
                  setCreateError("");
                  set("account", event.target.value);
                }}
              />
              <datalist id={`${id}-accounts`}>
                {accounts.map((a) => (
                  <option key={a} value={a} />
                ))}
              </datalist>
            </div>
          </div>
        ) : null}
        {!budget ? (
          // What the payee offers sits in a strip of its own height below the payee, so
          // an offer that comes or goes while typing moves no field.
          <div className="entry-offers">
            {rule ? (
              <button
                type="button"
                className="button entry-offer"
                title={ruleButtonLabel(rule)}
                onClick={() => change(applyRuleToDraft(draft, rule))}
              >
                {ruleButtonLabel(rule)}
              </button>
            ) : null}
            {lastUsed ? (
              <button
                type="button"
                className="button entry-offer"
                title={lastUsedText(lastUsed)}
                onClick={() => set("category", lastUsed.category)}
              >
                {lastUsedText(lastUsed)}
              </button>
            ) : null}
            {newAccount !== null ? (
              <button
                type="button"
                className="button entry-offer"
                title={`Create account ${newAccount}`}
                disabled={creating}
                onClick={() => void createAccount()}
              >
                {`Create account ${newAccount}`}
              </button>
            ) : null}
          </div>
        ) : null}
        {createError ? (
          <p className="line-error" role="alert">
            {createError}
          </p>
        ) : null}
        {errorAt("payee")}

        <details
          className="entry-memo"
          open={memoOpen}
          onToggle={(event) => setMemoOpened((event.target as HTMLDetailsElement).open)}
        >
          <summary>
            Memo <Optional />
          </summary>
          <textarea
            aria-label="Memo"
            rows={3}
            value={memo}
            onChange={(event) => {
              onMemo(event.target.value);
              onChange?.();
            }}
          />
        </details>

        {budget ? <p className="field-note">{BUDGET_HINT}</p> : null}
      </fieldset>
      {errorAt("form")}

      {autosaves ? null : (
        <div className="entry-actions">
          <button type="submit" className="button button-primary" disabled={busy}>
            {primaryLabel({ busy, saveLabel, editing, entryType: draft.entryType })}
          </button>
          {!editing ? (
            <button
              type="button"
              className="button"
              disabled={fieldsDisabled}
              onClick={(event) => {
                // The same required-field check the primary button gets.
                const form = event.currentTarget.form;
                if (form && !form.reportValidity()) return;
                onSave(true);
              }}
            >
              Save &amp; add another
            </button>
          ) : null}
          <button type="button" className="button button-quiet" disabled={busy} onClick={onCancel}>
            {secondaryLabel(editing)}
          </button>
        </div>
      )}
    </form>
  );
});
