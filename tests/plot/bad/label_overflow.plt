    DATE          QWELL         QS
  2023060100x      1.5000       0.1372
